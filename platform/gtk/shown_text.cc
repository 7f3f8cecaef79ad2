// The report as the box shows it, and back.
#include "platform/gtk/shown_text.h"

#include <glib.h>

namespace tressik {
namespace {

constexpr char kReplacementMark[] = "\xef\xbf\xbd";

// Calls `each(start, end, valid)` for every character shown for `bytes`, in
// order, with the span of `bytes` it stands for: a valid UTF-8 character, or
// a single byte that is not part of one.
template <typename Each>
void ForEachShownCharacter(const std::string& bytes, Each each) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* at = begin; at < end;) {
    const char* valid_end = at;
    g_utf8_validate(at, end - at, &valid_end);
    if (valid_end == at) {
      each(at - begin, at + 1 - begin, false);
      ++at;
      continue;
    }
    for (; at < valid_end; at = g_utf8_next_char(at)) {
      each(at - begin, g_utf8_next_char(at) - begin, true);
    }
  }
}

}  // namespace

std::string ShownText(const std::string& bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  ForEachShownCharacter(bytes, [&](std::ptrdiff_t start, std::ptrdiff_t end, bool valid) {
    if (valid) {
      shown.append(bytes, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    } else {
      shown += kReplacementMark;
    }
  });
  return shown;
}

std::string BytesShownAs(const std::string& bytes, std::size_t first, std::size_t end) {
  std::size_t character = 0, from = bytes.size(), to = bytes.size();
  ForEachShownCharacter(bytes, [&](std::ptrdiff_t start, std::ptrdiff_t, bool) {
    if (character == first) from = static_cast<std::size_t>(start);
    if (character == end) to = static_cast<std::size_t>(start);
    ++character;
  });
  return from < to ? bytes.substr(from, to - from) : "";
}

std::string SpokenSummary(const std::string& shown, std::size_t most_lines) {
  if (shown.empty() || shown.back() != '\n') return shown;  // "Drag files"
  std::size_t lines = 0, told_end = 0;
  for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1)) {
    if (++lines == most_lines) told_end = at + 1;
  }
  const std::string count = std::to_string(lines) + (lines == 1 ? " extension" : " extensions");
  if (lines <= most_lines) return count + ":\n" + shown;
  return count + ", the first " + std::to_string(most_lines) + ":\n" + shown.substr(0, told_end) +
         "and " + std::to_string(lines - most_lines) + " more in the window.";
}

}  // namespace tressik
