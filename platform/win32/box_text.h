// What of a report text the box shows: as many whole lines from its start as
// fit, each cut to the box's width, and, when not all fit, a line saying how
// many more there are and whether the whole text is on the clipboard.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tressik {

// The room for text in the box: whole lines, and pixels a line.
struct BoxRoom {
  int lines = 0;
  int width = 0;
};

// The width in pixels that a line takes in the box's font.
using LineWidth = std::function<int(std::wstring_view line)>;

// The lines to show of `report` (lines ended by "\n", the last one possibly
// not). Every line fits `room`; a line too wide ends in "…". `copied` is
// asked only when the lines do not all fit.
std::vector<std::wstring> FitReportLines(std::wstring_view report, const BoxRoom& room,
                                         const LineWidth& width_of,
                                         const std::function<bool()>& copied);

}  // namespace tressik
