// For the tests of the platform layers: the program's own walk of a named
// path, under settings of the test's own.
#pragma once

#include <functional>
#include <string>

#include "collect/extension_set.h"
#include "platform/common/walk_settings.h"

namespace tressik::testing {

// Walks `path` with WalkPath, but begins the named folder's search with
// `settings`, and calls `after_each_call` after every call it makes of the
// layer.
ExtensionSet WalkWithSettings(
    const std::string& path, const WalkSettings& settings,
    const std::function<void()>& after_each_call = [] {});

// Walks `path` in the same way, with the named folder's search begun by
// `start` (given the pattern and the entry to fill in) rather than
// StartWalkSearch.
using StartOfWalk = std::function<FolderSearch*(const std::string& pattern, FolderEntry& first)>;
ExtensionSet WalkWithStart(
    const std::string& path, const StartOfWalk& start,
    const std::function<void()>& after_each_call = [] {});

}  // namespace tressik::testing
