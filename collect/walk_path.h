// Walking a path and everything beneath it into the set.
#pragma once

#include <string>

#include "collect/extension_set.h"

namespace tressik {

// Adds to `set` the extension of the file that `path` names, or of every file
// anywhere beneath the folder it names, depth first. A path or folder that
// cannot be examined or listed is passed over without a word.
void WalkPath(ExtensionSet& set, std::string path);

}  // namespace tressik
