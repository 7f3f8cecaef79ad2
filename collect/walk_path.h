// Walking a path and everything beneath it into the set.
#pragma once

#include <string>

#include "collect/extension_set.h"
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

}  // namespace tressik
