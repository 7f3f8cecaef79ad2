// Paths named on their own (on the command line, say), as opposed to child
// paths that a folder's listing resolves: which of them the walk refuses, and
// the form in which the system calls take them.
#pragma once

#include <string>
#include <string_view>

namespace tressik {

// Whether the Windows lookup would read `path` as a pattern: besides "*" and
// "?" it takes "<", ">" and "\"" for forms of them. A typed "\\?\" path holds
// "?" and so is refused too.
bool HoldsWildcard(std::string_view path);

// A drive without a folder, such as C:, which names the drive's current
// folder rather than a folder of its own.
bool IsBareDrive(std::string_view path);

// The full path, as GetFullPathNameW makes it from the current folder; "" when
// it cannot be made.
std::wstring FullPathOf(const std::wstring& path);

// Whether a full path is a root: a drive root such as C:\, or a share root
// \\server\share with or without one separator after it.
bool IsDriveRoot(std::wstring_view full);
bool IsShareRoot(std::wstring_view full);

// Whether a full path ends in a separator.
bool EndsInSeparator(std::wstring_view full);

// The form of a full path that the wide calls take at any length and without
// the system's own rewriting: \\?\C:\..., or \\?\UNC\server\share\... A device
// path (\\.\...) stays as it is.
std::wstring ExtendedLengthForm(const std::wstring& full);

// `folder` (an extended-length form) joined with the name of an entry in it.
std::wstring ChildOf(const std::wstring& folder, std::wstring_view name);

}  // namespace tressik
