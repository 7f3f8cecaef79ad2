#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace tressik {

// The distinct extensions of one run, in ascending order of unsigned bytes
// (std::char_traits<char> compares as unsigned char), shorter first on a
// common start. The transparent comparator lets a lookup take a view into a
// path without copying it first.
using ExtensionSet = std::set<std::string, std::less<>>;

// Adds the text after the last "." anywhere in `path`, or "(null)" when the
// path holds no dot. Folder names count: C:\My.Docs\README gives Docs\README.
void AddExtension(ExtensionSet& set, std::string_view path);

}  // namespace tressik
