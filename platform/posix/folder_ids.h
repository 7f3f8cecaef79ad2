// The folders one walk has listed, by device and inode: a compact table,
// since a big tree holds tens of thousands of folders and each costs only the
// bytes of its inode number.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tressik {

struct FolderIds {
  struct Table {
    dev_t device = 0;
    // Open addressing; 0 marks a free slot, so inode 0 is kept apart.
    std::unique_ptr<ino_t[]> slots;
    std::size_t capacity = 0;
    std::size_t used = 0;
    bool has_zero = false;
  };
  std::vector<Table> by_device;  // one table per device; most walks meet few
};

// Adds the folder; false when it was there already.
bool InsertFolderId(FolderIds& ids, dev_t device, ino_t inode);

}  // namespace tressik
