// A set of folders, each by its device and a key: its inode number, or a
// hash of its place where the walk knows it by place (FolderId). A compact
// table, since a big tree holds tens of thousands of folders and each costs
// only the bytes of its key. The walk keeps the folders it has listed in one,
// the helpers those they have warmed in another.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tressik {

struct FolderSet {
  struct Table {
    dev_t device = 0;
    // Open addressing; 0 marks a free slot, so key 0 is kept apart.
    std::unique_ptr<ino_t[]> slots;
    std::size_t capacity = 0;
    std::size_t used = 0;
    bool has_zero = false;
  };
  std::vector<Table> by_device;  // one table per device; most walks meet few
};

// Adds the folder; false when it was there already.
bool InsertFolder(FolderSet& folders, dev_t device, ino_t key);

}  // namespace tressik
