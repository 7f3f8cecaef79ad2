// The open-addressing tables of folder keys, one per device.
#include "platform/posix/folder_set.h"

#include <cstdint>

namespace tressik {
namespace {

constexpr std::size_t kFirstCapacity = 64;  // a power of two

std::size_t SlotOf(ino_t key, std::size_t capacity) {
  // Inode numbers often come in runs; the multiplication spreads them.
  const std::uint64_t mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 32) & (capacity - 1);
}

// Places `key` in a table known to have room; false when it is there.
bool Place(FolderSet::Table& table, ino_t key) {
  for (std::size_t slot = SlotOf(key, table.capacity);; slot = (slot + 1) & (table.capacity - 1)) {
    if (table.slots[slot] == key) return false;
    if (table.slots[slot] == 0) {
      table.slots[slot] = key;
      ++table.used;
      return true;
    }
  }
}

void Grow(FolderSet::Table& table) {
  const std::size_t old_capacity = table.capacity;
  std::unique_ptr<ino_t[]> old_slots = std::move(table.slots);
  table.capacity = old_capacity == 0 ? kFirstCapacity : old_capacity * 2;
  table.slots.reset(new ino_t[table.capacity]());
  table.used = 0;
  for (std::size_t slot = 0; slot < old_capacity; ++slot)
    if (old_slots[slot] != 0) Place(table, old_slots[slot]);
}

FolderSet::Table& TableOf(FolderSet& folders, dev_t device) {
  for (FolderSet::Table& table : folders.by_device)
    if (table.device == device) return table;
  folders.by_device.emplace_back();
  folders.by_device.back().device = device;
  return folders.by_device.back();
}

}  // namespace

bool InsertFolder(FolderSet& folders, dev_t device, ino_t key) {
  FolderSet::Table& table = TableOf(folders, device);
  if (key == 0) {
    const bool added = !table.has_zero;
    table.has_zero = true;
    return added;
  }
  // At most four fifths full, so that a probe ends soon.
  if ((table.used + 1) * 5 > table.capacity * 4) Grow(table);
  return Place(table, key);
}

}  // namespace tressik
