// The box's layout on monitors of 100, 150 and 200 %, with a stand-in for the
// system's metrics that scales as Windows scales its fonts and frames.
#include "platform/win32/box_layout.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

// At 96 DPI: lines of 15 pixels, characters 7 wide, a frame of 16 by 39.
BoxMetrics MetricsAt(int dpi, const RECT& work_area) {
  BoxMetrics metrics;
  metrics.line_height = ::MulDiv(15, dpi, 96);
  const int character = ::MulDiv(7, dpi, 96);
  metrics.width_of = [character](std::wstring_view line) {
    return static_cast<int>(line.size()) * character;
  };
  metrics.frame = {::MulDiv(16, dpi, 96), ::MulDiv(39, dpi, 96)};
  metrics.work_area = work_area;
  return metrics;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::wstring ListOf(int lines) {
  std::wstring report;
  for (int line = 0; line < lines; ++line) report += L"e" + std::to_wstring(line) + L"\n";
  return report;
}

// A second monitor right of a 1920-pixel one, with a taskbar at its bottom.
constexpr RECT kSecondMonitor = {1920, 0, 1920 + 1280, 800 - 48};

TEST(BoxLayout, FitsTheWorkAreaOfItsMonitorAtEachScale) {
  const struct {
    int dpi;
    int lines;  // of 3,000, that fit
  } cases[] = {{96, 42}, {144, 25}, {192, 17}};
  for (const auto& [dpi, lines] : cases) {
    SCOPED_TRACE(dpi);
    const BoxMetrics metrics = MetricsAt(dpi, kSecondMonitor);
    // The first line far wider than the monitor.
    const std::wstring report = std::wstring(1000, L'w') + L"\n" + ListOf(2999);
    const BoxLayout layout = LayOutBox(report, metrics, [] { return true; });
    EXPECT_EQ(static_cast<int>(layout.lines.size()), lines);
    EXPECT_EQ(layout.lines.back(), L"\u2026 and " + std::to_wstring(3000 - lines + 1) +
                                       L" more: the whole list is on the clipboard");
    EXPECT_TRUE(Inside(layout.box, kSecondMonitor));
    const RECT client = {0, 0, layout.box.right - layout.box.left - metrics.frame.cx,
                         layout.box.bottom - layout.box.top - metrics.frame.cy};
    EXPECT_TRUE(Inside(layout.ok, client));
    EXPECT_TRUE(Inside(layout.text, client));
    EXPECT_LE(layout.text.bottom, layout.ok.top);
    EXPECT_EQ(layout.text.bottom - layout.text.top, lines * metrics.line_height);
    // At most three quarters of the work area wide, and the wide line cut.
    EXPECT_LE(layout.box.right - layout.box.left, 1280 * 3 / 4);
    EXPECT_EQ(layout.lines.front().back(), L'\u2026');
  }
}

TEST(BoxLayout, CentresAShortListOrKeepsItNearWhereItWasMoved) {
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    const BoxMetrics metrics = MetricsAt(dpi, kSecondMonitor);
    const BoxLayout centred = LayOutBox(L"cpp\ntxt\n", metrics, [] { return true; });
    EXPECT_EQ(centred.lines, (std::vector<std::wstring>{L"cpp", L"txt"}));
    const int width = centred.box.right - centred.box.left;
    const int height = centred.box.bottom - centred.box.top;
    EXPECT_LE(std::abs(centred.box.left - (1920 + (1280 - width) / 2)), 1);
    EXPECT_LE(std::abs(centred.box.top - (752 - height) / 2), 1);
    const POINT near_edge = {1920 + 1270, -30};  // dragged partly off the monitor
    const BoxLayout moved = LayOutBox(
        L"cpp\ntxt\n", metrics, [] { return true; }, &near_edge);
    EXPECT_EQ(moved.box.right, kSecondMonitor.right);
    EXPECT_EQ(moved.box.top, kSecondMonitor.top);
    const POINT inside = {2000, 100};
    EXPECT_EQ(LayOutBox(
                  L"cpp\n", metrics, [] { return true; }, &inside)
                  .box.left,
              2000);
  }
}

}  // namespace
}  // namespace tressik
