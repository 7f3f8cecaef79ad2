// Folder identities: inode numbers, or hashes of places read from /proc.
#include "platform/posix/folder_identity.h"

#include <limits.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tressik {
namespace {

// FNV-1a, 64 bits: two places alike in all but a byte differ.
std::uint64_t HashOf(const char* bytes, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t at = 0; at < size; ++at) {
    hash ^= static_cast<unsigned char>(bytes[at]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::uint64_t NumberAndLooksKey(dev_t device, ino_t inode, const FolderLooks& looks) {
  const std::uint64_t fields[] = {static_cast<std::uint64_t>(device),
                                  static_cast<std::uint64_t>(inode),
                                  static_cast<std::uint64_t>(looks.mode),
                                  static_cast<std::uint64_t>(looks.owner),
                                  static_cast<std::uint64_t>(looks.group),
                                  static_cast<std::uint64_t>(looks.links),
                                  static_cast<std::uint64_t>(looks.size),
                                  static_cast<std::uint64_t>(looks.modified.tv_sec),
                                  static_cast<std::uint64_t>(looks.modified.tv_nsec),
                                  static_cast<std::uint64_t>(looks.changed.tv_sec),
                                  static_cast<std::uint64_t>(looks.changed.tv_nsec)};
  return HashOf(reinterpret_cast<const char*>(fields), sizeof fields);
}

FolderId IdentifyFolder(int fd, const struct stat& status, bool by_place) {
  FolderId id{status.st_dev, status.st_ino};
  if (!by_place) return id;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char place[PATH_MAX];
  const ssize_t size = readlink(link.c_str(), place, sizeof place);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof place || place[0] != '/') return id;
  id.key = static_cast<ino_t>(HashOf(place, static_cast<std::size_t>(size)));
  return id;
}

FolderLooks LooksOf(const struct stat& status) {
  return {status.st_mode, status.st_uid,  status.st_gid, status.st_nlink,
          status.st_size, status.st_mtim, status.st_ctim};
}

bool operator==(const FolderLooks& a, const FolderLooks& b) {
  return a.mode == b.mode && a.owner == b.owner && a.group == b.group && a.links == b.links &&
         a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec;
}

}  // namespace tressik
