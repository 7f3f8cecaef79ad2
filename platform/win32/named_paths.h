// Paths named on their own (on the command line, say), as opposed to child
// paths that a folder's listing resolves: which of them the walk refuses, and
// the form in which the system calls take them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tressik {

// Whether the Windows lookup would read `path` as a pattern: besides "*" and
// "?" it takes "<", ">" and "\"" for forms of them. A typed "\\?\" path holds
// "?" and so is refused too.
bool HoldsLookupWildcard(std::wstring_view path);

// The paths of the command line as the system spelled them. Where the
// program's code page is not UTF-8 (Windows before 10 version 1903) it may
// not spell a dropped path: a folder 日本 reaches the walk as "??" in code
// page 1252. Start-up hands the command line's own paths over once; a path
// named on its own is then read as the one the code page spells so. Two
// paths that it spells alike are read as it spells them, as neither can be
// told from the other.
void RememberCommandLinePaths(const std::vector<std::wstring>& paths);

// A path named on its own, as the system is to read it: the command line's
// own spelling of it, or else the path read in the program's code page.
std::wstring WideFormOfNamedPath(const std::string& path);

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
