// The names every walk passes over, in both widths of character.
#include "platform/common/entry_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tressik {
namespace {

TEST(EntryRulesTest, OnlyDotAndDotDotAreTheFolderAndItsParent) {
  const struct {
    std::string name;
    bool is_dot_or_dot_dot;
  } cases[] = {
      {".", true},   {"..", true}, {"...", false}, {".a", false},
      {"a.", false}, {"", false},  {"..a", false}, {". ", false},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(IsDotOrDotDot(name.c_str()), expected) << name;
    EXPECT_EQ(IsDotOrDotDot(std::string_view(name)), expected) << name;
    const std::wstring wide(name.begin(), name.end());
    EXPECT_EQ(IsDotOrDotDot(wide.c_str()), expected) << name;
    EXPECT_EQ(IsDotOrDotDot(std::wstring_view(wide)), expected) << name;
  }
  // A name not NUL-terminated ends where its view does.
  EXPECT_TRUE(IsDotOrDotDot(std::string_view("..x", 2)));
  EXPECT_TRUE(IsDotOrDotDot(std::string_view("..", 1)));
}

TEST(EntryRulesTest, StarAndQuestionMarkAnywhereAreTakenForAPattern) {
  const struct {
    std::string text;
    bool holds;
  } cases[] = {
      {"*", true},         {"a?b", true},
      {"/x/y*", true},     {"name.txt", false},
      {"<a>\"b\"", false},  // only a named Windows path takes these for wildcards
      {"", false},         {std::string("a\0*", 3), true},
  };
  for (const auto& [text, holds] : cases) {
    EXPECT_EQ(HoldsStarOrQuestionMark(text), holds) << text;
    const std::wstring wide(text.begin(), text.end());
    EXPECT_EQ(HoldsStarOrQuestionMark(std::wstring_view(wide)), holds) << text;
  }
}

}  // namespace
}  // namespace tressik
