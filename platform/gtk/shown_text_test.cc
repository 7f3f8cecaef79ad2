// The report as the box shows it, and the bytes a selection of it gives back.
#include "platform/gtk/shown_text.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace tressik {
namespace {

struct ShownCase {
  std::string bytes;
  std::string shown;
  std::size_t first, end;  // a selection, in characters of `shown`
  std::string selected;    // the bytes it gives back
};

TEST(ShownText, ShowsEachByteThatIsNotUtf8AsAMarkAndGivesTheByteBack) {
  const std::string mark = "\xef\xbf\xbd";
  const ShownCase cases[] = {
      {"", "", 0, 0, ""},
      {"Drag files", "Drag files", 0, 10, "Drag files"},
      {"txt\n\xe9\n", "txt\n" + mark + "\n", 0, 6, "txt\n\xe9\n"},
      {"txt\n\xe9\n", "txt\n" + mark + "\n", 4, 5, "\xe9"},
      {"txt\n\xe9\n", "txt\n" + mark + "\n", 1, 4, "xt\n"},
      // Two bad bytes in a row are two marks; a good character after them
      // is one character, however many bytes it takes.
      {"\xff\xfe\xe2\x82\xac.x", mark + mark + "\xe2\x82\xac.x", 1, 3, "\xfe\xe2\x82\xac"},
      // A sequence cut short, an overlong form and a surrogate are bytes
      // that are not UTF-8, each on its own.
      {"a\xe2\x82", "a" + mark + mark, 1, 3, "\xe2\x82"},
      {"\xc0\xaf", mark + mark, 1, 2, "\xaf"},
      {"\xed\xa0\x80z", mark + mark + mark + "z", 2, 4, "\x80z"},
      // A selection past the end stops there; an empty one gives nothing.
      {"ab\n", "ab\n", 1, 99, "b\n"},
      {"ab\n", "ab\n", 2, 2, ""},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
    gchar* made_valid = g_utf8_make_valid(c.bytes.data(), static_cast<gssize>(c.bytes.size()));
    EXPECT_EQ(ShownText(c.bytes), made_valid);  // what GTK would show
    g_free(made_valid);
    EXPECT_EQ(BytesShownAs(c.bytes, c.first, c.end), c.selected);
  }
}

TEST(SpokenSummary, CountsTheExtensionsAndTellsAllOrTheFirstOfThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"Drag files", "Drag files"},
      {"txt\n", "1 extension:\ntxt\n"},
      {"\n(null)\ntxt\n", "3 extensions:\n\n(null)\ntxt\n"},
      {"a\nb\nc\n", "3 extensions:\na\nb\nc\n"},
      {"a\nb\nc\nd\n", "4 extensions, the first 3:\na\nb\nc\nand 1 more in the window."},
  };
  for (const auto& [shown, spoken] : cases) EXPECT_EQ(SpokenSummary(shown, 3), spoken) << shown;
}

}  // namespace
}  // namespace tressik
