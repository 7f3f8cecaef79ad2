// The box's layout in pixels.
#include "platform/win32/box_layout.h"

#include <algorithm>

namespace tressik {
namespace {

int Width(const RECT& rect) { return static_cast<int>(rect.right - rect.left); }
int Height(const RECT& rect) { return static_cast<int>(rect.bottom - rect.top); }

RECT At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// Where one side of the box starts: centred, or as moved_to `wanted` as the
// work area allows; at its start when the box is larger.
int Start(int area_start, int area_size, int size, const LONG* wanted) {
  if (size >= area_size) return area_start;
  if (wanted == nullptr) return area_start + (area_size - size) / 2;
  return std::clamp(static_cast<int>(*wanted), area_start, area_start + area_size - size);
}

}  // namespace

BoxLayout LayOutBox(std::wstring_view report, const BoxMetrics& metrics,
                    const std::function<bool()>& copied, const POINT* moved_to) {
  const int line = std::max(metrics.line_height, 1);
  const int margin = line;
  const int button_height = line * 7 / 4 + 2;
  const int button_width = std::max(metrics.width_of(L"OK") + 2 * line, 6 * line);
  const RECT& area = metrics.work_area;
  const int frame_width = static_cast<int>(metrics.frame.cx);
  const int frame_height = static_cast<int>(metrics.frame.cy);

  BoxRoom room;
  room.lines = (Height(area) - frame_height - 3 * margin - button_height) / line;
  room.width = std::max(Width(area) * 3 / 4 - frame_width - 2 * margin, button_width);
  BoxLayout layout;
  layout.lines = FitReportLines(report, room, metrics.width_of, copied);
  int text_width = 0;
  for (const std::wstring& each : layout.lines)
    text_width = std::max(text_width, metrics.width_of(each));

  const int text_height = static_cast<int>(layout.lines.size()) * line;
  const int client_width = std::max(text_width, button_width) + 2 * margin;
  const int client_height = margin + text_height + margin + button_height + margin;
  layout.text = At(margin, margin, text_width, text_height);
  layout.ok =
      At((client_width - button_width) / 2, 2 * margin + text_height, button_width, button_height);
  const int width = client_width + frame_width;
  const int height = client_height + frame_height;
  layout.box =
      At(Start(area.left, Width(area), width, moved_to != nullptr ? &moved_to->x : nullptr),
         Start(area.top, Height(area), height, moved_to != nullptr ? &moved_to->y : nullptr), width,
         height);
  return layout;
}

}  // namespace tressik
