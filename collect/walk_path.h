// Walking a path and everything beneath it into the set.
#pragma once

#include <functional>
#include <string>

#include "collect/extension_set.h"
#include "platform/file_system.h"
#include "platform/progress.h"

namespace tressik {

// Adds to `set` the extension of the file that `path` names, or of every file
// anywhere beneath the folder it names, depth first. A path or folder that
// cannot be examined or listed is passed over without a word.
// Counts in `progress` the folders and files it looks at and the
// extensions in the set, and stops, closing every search it opened, once
// `progress` says the user cancelled.
void WalkPath(ExtensionSet& set, std::string path, WalkProgress& progress);

// The same walk, with counts that nobody reads and no cancel.
void WalkPath(ExtensionSet& set, std::string path);

// How the tests of a platform layer walk: the search of the named folder
// started their way (StartFolderSearch without a parent otherwise), and a
// call after each call the walk makes of the file system.
struct WalkHooks {
  std::function<FolderSearch*(const std::string& pattern, FolderEntry& first)> start_named_search;
  std::function<void()> after_each_call;
};

// WalkPath with `hooks`.
void WalkPath(ExtensionSet& set, std::string path, const WalkHooks& hooks);

}  // namespace tressik
