// Status queries and folder searches: the only way the walk sees the file
// system. Paths use "\" as the separator, as the walker forms them; each
// system's layer maps that onto its own rules.
#pragma once

#include <string>

namespace tressik {

enum class PathStatus { kFailed, kFolder, kFile };

// One entry of a folder, as a search delivers it. Names are at most 259 bytes.
struct FolderEntry {
  char name[260];
};

// An open folder search. Each system's layer defines what it holds.
struct FolderSearch;

// Whether `path` names a folder, something else, or nothing that can be
// examined. Never opens or changes what it looks at.
PathStatus QueryPathStatus(const std::string& path);

// Starts listing the folder that `pattern` (a folder's path followed by
// "\*.*") names, and fills in `first`. Returns null when the folder cannot be
// listed; there is then nothing to close.
FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first);

// Fills in the next entry. Returns false at the end of the folder and on any
// error, which ends the folder just the same.
bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next);

// Ends a search that StartFolderSearch opened. Called exactly once for each.
void CloseFolderSearch(FolderSearch* search);

}  // namespace tressik
