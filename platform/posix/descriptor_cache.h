// The descriptors of one walk's open folders. At most a budget of folders
// hold one at a time, the innermost; an outer folder gives its descriptor up
// and takes a new one when the walk needs it again: through ".." from its
// child on the way back up, or else by the names that lead to it from its
// nearest open ancestor, in either case only when what was opened is still
// the folder it was.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/posix/folder_identity.h"
#include "platform/posix/folder_reader.h"

namespace tressik {

struct CachedFolder {
  CachedFolder* parent = nullptr;  // the folder that listed it; null for a named one
  // How to open it again: its name in the parent, or, without a parent, its path.
  std::string name;
  FolderId id;
  FolderLooks looks;            // as it was first opened
  bool known_by_place = false;  // how IdentifyFolder knows it
  FolderReader reader;          // holds the descriptor
};

struct DescriptorCache {
  std::size_t budget = 1;             // folders that may hold a descriptor at once
  std::deque<CachedFolder*> holding;  // those that do, outermost first
  // Devices on which a folder opened again by the names that lead to it came
  // back alike in everything but its inode number: their folders are to be
  // known by place from then on.
  std::vector<dev_t> renumbering;
};

// Whether a folder on `device` has been seen to come back with a new number.
bool SeenRenumbering(const DescriptorCache& cache, dev_t device);

// Opens the folder `name` in `folder`, through the folder's descriptor,
// opened again when it gave it up. Out of descriptors, other folders give
// theirs up; when only `folder` holds one, it gives its own up too, and the
// child is opened by the names that lead to it, so that a walk with a
// single descriptor to spare still goes everywhere. -1 when it cannot.
int OpenFolderIn(DescriptorCache& cache, CachedFolder& folder, const char* name);

// Gives `folder` the descriptor `fd` of its own, just opened; past the
// budget, the outermost folder that holds one gives it up.
void Hold(DescriptorCache& cache, CachedFolder& folder, int fd);

// The folder's descriptor, opened again when it gave it up. -1 when the
// folder has gone or another folder stands on its way now. What the names
// that lead to it open is taken as the folder when its identity is the same,
// or when only its inode number changed (the file system renumbers; noted
// in `renumbering`), as when its place cannot be read to know it by.
int DescriptorOf(DescriptorCache& cache, CachedFolder& folder);

// On the way back up from `child`, which holds its descriptor: opens its
// parent, if that gave its descriptor up and may still need one, through
// "..": one call, where opening it from its nearest open ancestor walks
// every name in between. Nothing happens when ".." is not the parent, as for
// a child reached through a link.
void ReopenParentFrom(DescriptorCache& cache, const CachedFolder& child);

// Closes the folder's descriptor, if it holds one, as its search ends.
void Release(DescriptorCache& cache, CachedFolder& folder);

}  // namespace tressik
