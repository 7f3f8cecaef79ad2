// The sizes and places of the box, its text and its OK button, worked out
// from what the system tells of the monitor the box is on: its DPI, the
// message font's line height and widths at that DPI, the frame's size at it
// and the monitor's work area. Apart from the calls that tell them, so that
// any monitor can be laid out for.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/box_text.h"

namespace tressik {

// What the box is laid out with, each at the DPI of the monitor it is on.
struct BoxMetrics {
  int line_height = 0;  // of the message font
  LineWidth width_of;   // of a line in the message font
  SIZE frame{0, 0};     // the border and caption around the box's client area
  RECT work_area{0, 0, 0, 0};
};

struct BoxLayout {
  std::vector<std::wstring> lines;  // the text shown, a line each
  RECT text{0, 0, 0, 0};            // in the box's client area
  RECT ok{0, 0, 0, 0};
  RECT box{0, 0, 0, 0};  // on the screen, frame included
};

// Lays out the box for `report`: margins of one line's height, the lines
// that fit the work area, OK below them, the whole box inside the work area,
// centred in it, or, where `moved_to` is given (where the user has moved the
// box), with its top left corner as close to that as the work area allows.
// `copied` as FitReportLines asks it.
BoxLayout LayOutBox(std::wstring_view report, const BoxMetrics& metrics,
                    const std::function<bool()>& copied, const POINT* moved_to = nullptr);

}  // namespace tressik
