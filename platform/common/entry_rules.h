// Which entries a walk passes over and which names it never looks up: the
// rules that the walk of each system and its read-ahead helpers share, so
// that the helpers descend exactly where the walk will.
#pragma once

#include <string_view>

namespace tressik {

// "." and "..", which every listing may deliver and no walk descends into.
template <typename Char>
bool IsDotOrDotDot(const Char* name) {
  return name[0] == Char('.') &&
         (name[1] == Char('\0') || (name[1] == Char('.') && name[2] == Char('\0')));
}

// The same for a name that is not NUL-terminated, as some listings deliver.
template <typename Char>
bool IsDotOrDotDot(std::basic_string_view<Char> name) {
  return !name.empty() && name.size() <= 2 && name[0] == Char('.') &&
         (name.size() == 1 || name[1] == Char('.'));
}

// A name or path with "*" or "?" in it: a Windows search would take it for a
// pattern, so the walk never examines it, whatever the system. (A path named
// on Windows has a rule of its own, which also takes "<", ">" and "\"".)
template <typename Char>
bool HoldsStarOrQuestionMark(std::basic_string_view<Char> text) {
  return text.find_first_of(Char('*')) != std::basic_string_view<Char>::npos ||
         text.find_first_of(Char('?')) != std::basic_string_view<Char>::npos;
}

inline bool HoldsStarOrQuestionMark(std::string_view text) {
  return HoldsStarOrQuestionMark<char>(text);
}

}  // namespace tressik
