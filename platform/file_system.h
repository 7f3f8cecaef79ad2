// Status queries and folder searches: the only way the walk sees the file
// system. Paths use "\" as the separator, as the walker forms them; each
// system's layer maps that onto its own rules.
#pragma once

#include <string>

namespace tressik {

enum class PathStatus { kFailed, kFolder, kFile };

// One entry of a folder, as a search delivers it, its name NUL-terminated.
// Room for any name a system delivers: 259 UTF-16 units of a Windows name
// take at most 777 bytes of UTF-8, FUSE passes on names of up to 1,024
// bytes, and no longer name could ever be opened through a path.
struct FolderEntry {
  char name[4096];
};

// An open folder search. Each system's layer defines what it holds.
struct FolderSearch;

// Every path below is either named on its own, with `parent` null, or is a
// child path: the path of the folder that the open search `parent` lists,
// "\", and the name of the entry that search delivered last. A layer resolves
// a child through its parent, by the entry's name exactly as delivered, so a
// name may hold "\" and a child may lie deeper than any path the system
// would accept whole.

// Whether `path` names a folder, something else, or nothing that can be
// examined. Never opens or changes what it looks at.
PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent);

// Starts listing the folder that `pattern` (a folder's path followed by
// "\*.*") names, and fills in `first`. Returns null when the folder cannot be
// listed; there is then nothing to close. A search with a parent is closed
// before its parent is.
FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent);

// Fills in the next entry. Returns false at the end of the folder and on any
// error, which ends the folder just the same.
bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next);

// Ends a search that StartFolderSearch opened. Called exactly once for each.
void CloseFolderSearch(FolderSearch* search);

}  // namespace tressik
