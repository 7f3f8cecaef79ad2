// What a walk of a named folder may use besides the calls the logic makes:
// helper threads that read ahead, and descriptors. Each system's layer takes
// them from the system for a walk that StartFolderSearch begins; tests and
// benchmarks begin walks with settings of their own.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace tressik {

enum class ReadAheadPolicy {
  kWhenSlow,  // once the walk's own listing calls show that it waits on the disk
  kAlways,    // from the first folder on
  kNever,
};

struct WalkSettings {
  ReadAheadPolicy read_ahead = ReadAheadPolicy::kWhenSlow;
  // How many of the walk's folders may hold a descriptor at once; 0 for the
  // share of the process's limit that the layer takes by itself. Only
  // layers that list through descriptors look at it.
  std::size_t most_folders_held = 0;
};

// Starts the search of a folder named on its own, as StartFolderSearch does
// without a parent, for a walk under `settings`. Its descendants' searches,
// started with it as their ancestor, belong to the same walk.
FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings);

}  // namespace tressik
