// The counts as words, at the edges of each group of digits.
#include "platform/common/progress_text.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

TEST(ProgressText, GroupsDigitsByThrees) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(GroupDigits(count), text);
}

TEST(ProgressText, NamesEachCountInTheRightNumber) {
  EXPECT_EQ(DescribeProgress(1, 1, 1), "1 folder, 1 file, 1 extension");
  EXPECT_EQ(DescribeProgress(0, 2, 1234), "0 folders, 2 files, 1,234 extensions");
}

}  // namespace
}  // namespace tressik
