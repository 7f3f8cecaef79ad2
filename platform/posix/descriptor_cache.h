// The descriptors of one walk's open folders. At most a budget of folders
// hold one at a time, the innermost; an outer folder gives its descriptor up
// and takes a new one when the walk needs it again: through ".." from its
// child on the way back up, or else from its nearest open ancestor, in
// either case only when what was opened is still the folder it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>

#include "platform/posix/folder_reader.h"

namespace tressik {

struct CachedFolder {
  CachedFolder* parent = nullptr;  // the folder that listed it; null for a named one
  // How to open it again: its name in the parent, or, without a parent, its path.
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  FolderReader reader;  // holds the descriptor
};

struct DescriptorCache {
  std::size_t budget = 1;             // folders that may hold a descriptor at once
  std::deque<CachedFolder*> holding;  // those that do, outermost first
};

// Opens `name` in the open folder `base`, which `base_folder` holds (null
// for AT_FDCWD). Out of descriptors, it gives one of the cache's up, never
// `base_folder`'s, and tries again. -1 when it cannot.
int OpenFolderIn(DescriptorCache& cache, int base, const char* name,
                 const CachedFolder* base_folder);

// Gives `folder` the descriptor `fd` of its own, just opened; past the
// budget, the outermost folder that holds one gives it up.
void Hold(DescriptorCache& cache, CachedFolder& folder, int fd);

// The folder's descriptor, opened again together with those of its
// ancestors that gave theirs up, outermost first. -1 when one of them has
// gone or is another folder now.
int DescriptorOf(DescriptorCache& cache, CachedFolder& folder);

// On the way back up from `child`, which holds its descriptor: opens its
// parent, if that gave its descriptor up, through "..": one call, where
// opening it from its nearest open ancestor takes one a level. Nothing
// happens when ".." is not the parent, as for a child reached through a link.
void ReopenParentFrom(DescriptorCache& cache, const CachedFolder& child);

// Closes the folder's descriptor, if it holds one, as its search ends.
void Release(DescriptorCache& cache, CachedFolder& folder);

}  // namespace tressik
