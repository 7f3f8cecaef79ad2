// For the tests of the platform layers: a walk of a named folder under
// settings of the test's own, through the same calls the walker makes.
#pragma once

#include <functional>
#include <string>

#include "collect/extension_set.h"
#include "platform/common/walk_settings.h"

namespace tressik::testing {

// Walks the folder `path` as WalkPath does, but begins its search with
// `settings`, and calls `after_each_call` after every call it makes of the
// layer. Folders only: a path that is not one adds nothing.
ExtensionSet WalkWithSettings(
    const std::string& path, const WalkSettings& settings,
    const std::function<void()>& after_each_call = [] {});

// Walks the folder `path` in the same way, with its search begun by `start`
// (given the pattern and the entry to fill in) rather than StartWalkSearch.
using StartOfWalk = std::function<FolderSearch*(const std::string& pattern, FolderEntry& first)>;
ExtensionSet WalkWithStart(
    const std::string& path, const StartOfWalk& start,
    const std::function<void()>& after_each_call = [] {});

}  // namespace tressik::testing
