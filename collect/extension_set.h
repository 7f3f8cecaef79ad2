// The ordered set of distinct extensions, and how a path gives one.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace tressik {

// Ascending order of unsigned bytes, shorter first on a common start. The set
// is searched once for every file walked, with extensions of a few bytes, so
// the bytes are compared here rather than in a call to memcmp, which cost
// more than the comparison itself. Transparent, so that a lookup can take a
// view into a path without copying it first.
struct ExtensionOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

// The distinct extensions of one run, in ExtensionOrder.
using ExtensionSet = std::set<std::string, ExtensionOrder>;

// Adds the text after the last "." anywhere in `path`, or "(null)" when the
// path holds no dot. Folder names count: C:\My.Docs\README gives Docs\README.
void AddExtension(ExtensionSet& set, std::string_view path);

}  // namespace tressik
