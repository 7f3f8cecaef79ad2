// How a walk knows a folder again: by its device and inode number, or, on a
// file system that may give a folder another number once the kernel has
// forgotten it, by its device and the place the kernel knows it at.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

namespace tressik {

struct FolderId {
  dev_t device = 0;
  // The inode number, or a 64-bit hash of the folder's place.
  ino_t key = 0;
};

inline bool operator==(const FolderId& a, const FolderId& b) {
  return a.device == b.device && a.key == b.key;
}

// What stays the same of a folder when a file system gives it a new inode
// number: its type and rights, owner, link count, size and times. Two
// folders made in the same instant may look alike, so it only ever tells a
// folder again at the place it was found at.
struct FolderLooks {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
  off_t size = 0;
  struct timespec modified = {}, changed = {};
};

FolderLooks LooksOf(const struct stat& status);
bool operator==(const FolderLooks& a, const FolderLooks& b);

// A 64-bit hash of a folder's device, inode number and looks: how a walk
// knows a folder on a file system that serves one folder at many places
// under one number.
std::uint64_t NumberAndLooksKey(dev_t device, ino_t inode, const FolderLooks& looks);

// The identity of the folder open as `fd`, whose status is `status`. By its
// place when `by_place`; by its inode number when the place cannot be read
// (no /proc, or a place longer than any path).
FolderId IdentifyFolder(int fd, const struct stat& status, bool by_place);

}  // namespace tressik
