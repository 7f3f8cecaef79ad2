// The report as the box shows it and as a screen reader tells it, and the
// report's own bytes of a part of what it shows.
#pragma once

#include <cstddef>
#include <string>

namespace tressik {

// `bytes` as valid UTF-8, the way the box shows it: each byte that is not
// part of a valid UTF-8 character becomes one replacement mark (U+FFFD), as
// g_utf8_make_valid makes it.
std::string ShownText(const std::string& bytes);

// The bytes of `bytes` that the characters `first` up to `end` (not
// included) of ShownText(bytes) stand for: a replacement mark gives back
// the byte it replaced. Counts past the end stop at the end.
std::string BytesShownAs(const std::string& bytes, std::size_t first, std::size_t end);

// What a screen reader is told of `shown`, the text the box shows: a
// report of extensions says how many there are, then lists them, one a
// line, all of them up to `most_lines`, otherwise the first `most_lines`
// and how many more the box holds. Any other text is told as it is.
std::string SpokenSummary(const std::string& shown, std::size_t most_lines);

}  // namespace tressik
