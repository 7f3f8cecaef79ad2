// What the box shows of a report, with a stand-in for the font: every
// character 7 pixels wide.
#include "platform/win32/box_text.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

int SevenEach(std::wstring_view line) { return static_cast<int>(line.size()) * 7; }

using Lines = std::vector<std::wstring>;

TEST(BoxText, ShowsAListThatFitsAsItIs) {
  const std::pair<std::wstring, Lines> cases[] = {
      {L"Drag files", {L"Drag files"}},
      {L"bmp\ntxt\n", {L"bmp", L"txt"}},
      {L"\n(null)\n", {L"", L"(null)"}},
      {L"a\tb\n", {L"a\ufffdb"}},  // a control character cannot move the text about
  };
  for (const auto& [report, lines] : cases) {
    bool asked = false;
    EXPECT_EQ(FitReportLines(report, {3, 70}, SevenEach,
                             [&asked] {
                               asked = true;
                               return true;
                             }),
              lines);
    EXPECT_FALSE(asked) << "the clipboard is asked about only when lines are left out";
  }
}

TEST(BoxText, CountsTheLinesLeftOutAndTellsWhereTheListIs) {
  std::wstring report;
  for (int line = 0; line < 3000; ++line) report += L"e" + std::to_wstring(line) + L"\n";
  for (const bool copied : {true, false}) {
    const Lines lines = FitReportLines(report, {50, 700}, SevenEach, [copied] { return copied; });
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), L"e0");
    EXPECT_EQ(lines[48], L"e48");
    EXPECT_EQ(lines.back(), copied ? L"\u2026 and 2951 more: the whole list is on the clipboard"
                                   : L"\u2026 and 2951 more: the list could not be copied");
  }
  // One line more than fits: the last line gives way to the count.
  EXPECT_EQ(FitReportLines(L"a\nb\nc\n", {2, 700}, SevenEach, [] { return true; }),
            (Lines{L"a", L"\u2026 and 2 more: the whole list is on the clipboard"}));
}

TEST(BoxText, CutsALineTooWideWithAnEllipsisNeverInACharacter) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"abcdefghij", L"abcdefghij"},  // 70 pixels: fits exactly
      {L"abcdefghijk", L"abcdefghi\u2026"},
      {L"abcdefgh\U0001f4c4xyz", L"abcdefgh\u2026"},  // not half of the emoji's two units
      {L"abcdefg\U0001f4c4xyz", L"abcdefg\U0001f4c4\u2026"},
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(FitReportLines(line + L"\n", {5, 70}, SevenEach, [] { return true; }), Lines{shown});
}

}  // namespace
}  // namespace tressik
