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

}  // namespace tressik
