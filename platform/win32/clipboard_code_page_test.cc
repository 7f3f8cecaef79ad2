// The clipboard's 8-bit text in the code page of its locale.
#include "platform/win32/clipboard_code_page.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

TEST(ClipboardCodePage, TakesEachLocalesAnsiCodePage) {
  EXPECT_EQ(AnsiCodePageOf(0x0409), 1252u);                  // English (United States)
  EXPECT_EQ(AnsiCodePageOf(0x0419), 1251u);                  // Russian
  EXPECT_EQ(AnsiCodePageOf(0x0411), 932u);                   // Japanese
  EXPECT_EQ(AnsiCodePageOf(ClipboardLocale()), ::GetACP());  // here, a program without UTF-8
}

// From the program's UTF-8 into the locale's code page: "?" for what it
// cannot hold, never a look-alike, which would be another extension.
TEST(ClipboardCodePage, PutsQuestionMarksForWhatTheCodePageCannotHold) {
  const struct {
    const char* utf8;
    UINT code_page;
    std::string expected;
  } cases[] = {
      {"\xc3\xa9t\xc3\xa9\n", 1252, "\xe9t\xe9\n"},            // été
      {"\xe2\x82\xac", 1252, "\x80"},                          // the euro sign
      {"\xc4\x80", 1252, "?"},                                 // Ā, not A
      {"\xef\xbc\xa1", 1252, "?"},                             // a fullwidth A
      {"\xe6\xbc\xa2\xe5\xad\x97\ncpp\n", 1252, "??\ncpp\n"},  // 漢字
      {"\xe6\xbc\xa2\xe5\xad\x97", 932, "\x8a\xbf\x8e\x9a"},   // 漢字
      {"\xd0\xb6.\xc3\xa9", 1251, "\xe6.?"},                   // ж.é
      {"(null)\nDocs\\README\n", 1252, "(null)\nDocs\\README\n"},
      {"", 1252, ""},
  };
  for (const auto& [utf8, code_page, expected] : cases) {
    std::string converted = "left over";
    EXPECT_TRUE(ConvertCodePage(utf8, CP_UTF8, code_page, converted)) << utf8;
    EXPECT_EQ(converted, expected) << utf8;
  }
  std::string back;
  EXPECT_TRUE(ConvertCodePage("\xe9t\xe9", 1252, CP_UTF8, back));
  EXPECT_EQ(back, "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace tressik
