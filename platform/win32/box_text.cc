// Fitting the report's lines into the room of the box.
#include "platform/win32/box_text.h"

#include <algorithm>

namespace tressik {
namespace {

constexpr wchar_t kEllipsis = L'\u2026';
constexpr wchar_t kReplacement = L'\ufffd';

std::vector<std::wstring_view> LinesOf(std::wstring_view report) {
  std::vector<std::wstring_view> lines;
  while (!report.empty()) {
    const std::size_t end = report.find(L'\n');
    lines.push_back(report.substr(0, end));
    if (end == std::wstring_view::npos) break;
    report.remove_prefix(end + 1);
  }
  return lines;
}

// A control character would move the text about in the box, so it shows as
// the replacement mark there; the clipboard keeps it.
std::wstring Showable(std::wstring_view line) {
  std::wstring shown(line);
  std::replace_if(
      shown.begin(), shown.end(), [](wchar_t unit) { return unit < L' '; }, kReplacement);
  return shown;
}

bool IsLeadSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The longest start of `line` that fits with "…" after it, never half a
// character.
std::wstring CutToWidth(const std::wstring& line, int width, const LineWidth& width_of) {
  if (width_of(line) <= width) return line;
  std::size_t fits = 0;
  std::size_t too_long = line.size();
  while (too_long - fits > 1) {
    const std::size_t middle = fits + (too_long - fits) / 2;
    if (width_of(line.substr(0, middle) + kEllipsis) <= width)
      fits = middle;
    else
      too_long = middle;
  }
  if (fits > 0 && IsLeadSurrogate(line[fits - 1])) --fits;
  return line.substr(0, fits) + kEllipsis;
}

std::wstring MoreLinesLine(std::size_t more, bool copied) {
  std::wstring line = kEllipsis + std::wstring(L" and ") + std::to_wstring(more) + L" more: ";
  line += copied ? L"the whole list is on the clipboard" : L"the list could not be copied";
  return line;
}

}  // namespace

std::vector<std::wstring> FitReportLines(std::wstring_view report, const BoxRoom& room,
                                         const LineWidth& width_of,
                                         const std::function<bool()>& copied) {
  const std::vector<std::wstring_view> lines = LinesOf(report);
  const std::size_t room_lines = static_cast<std::size_t>(std::max(room.lines, 1));
  const bool all_fit = lines.size() <= room_lines;
  const std::size_t shown = all_fit ? lines.size() : room_lines - 1;
  std::vector<std::wstring> fitted;
  for (std::size_t at = 0; at < shown; ++at)
    fitted.push_back(CutToWidth(Showable(lines[at]), room.width, width_of));
  if (!all_fit)
    fitted.push_back(
        CutToWidth(MoreLinesLine(lines.size() - shown, copied()), room.width, width_of));
  return fitted;
}

}  // namespace tressik
