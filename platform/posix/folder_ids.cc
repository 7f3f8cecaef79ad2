// The open-addressing table of folder ids, one per device.
#include "platform/posix/folder_ids.h"

#include <cstdint>

namespace tressik {
namespace {

constexpr std::size_t kFirstCapacity = 64;  // a power of two

std::size_t SlotOf(ino_t inode, std::size_t capacity) {
  // Inode numbers often come in runs; the multiplication spreads them.
  const std::uint64_t mixed = static_cast<std::uint64_t>(inode) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 32) & (capacity - 1);
}

// Places `inode` in a table known to have room; false when it is there.
bool Place(FolderIds::Table& table, ino_t inode) {
  for (std::size_t slot = SlotOf(inode, table.capacity);;
       slot = (slot + 1) & (table.capacity - 1)) {
    if (table.slots[slot] == inode) return false;
    if (table.slots[slot] == 0) {
      table.slots[slot] = inode;
      ++table.used;
      return true;
    }
  }
}

void Grow(FolderIds::Table& table) {
  const std::size_t old_capacity = table.capacity;
  std::unique_ptr<ino_t[]> old_slots = std::move(table.slots);
  table.capacity = old_capacity == 0 ? kFirstCapacity : old_capacity * 2;
  table.slots.reset(new ino_t[table.capacity]());
  table.used = 0;
  for (std::size_t slot = 0; slot < old_capacity; ++slot)
    if (old_slots[slot] != 0) Place(table, old_slots[slot]);
}

FolderIds::Table& TableOf(FolderIds& ids, dev_t device) {
  for (FolderIds::Table& table : ids.by_device)
    if (table.device == device) return table;
  ids.by_device.emplace_back();
  ids.by_device.back().device = device;
  return ids.by_device.back();
}

}  // namespace

bool InsertFolderId(FolderIds& ids, dev_t device, ino_t inode) {
  FolderIds::Table& table = TableOf(ids, device);
  if (inode == 0) {
    const bool added = !table.has_zero;
    table.has_zero = true;
    return added;
  }
  // At most four fifths full, so that a probe ends soon.
  if ((table.used + 1) * 5 > table.capacity * 4) Grow(table);
  return Place(table, inode);
}

}  // namespace tressik
