// Status queries and folder searches on POSIX systems.
//
// The walker spells paths the Windows way: "\" between a folder and an entry,
// "\*.*" after a folder to list it. A path that reaches this layer from the
// command line is read with each "\" as "/". A child path is different: it is
// always the path of the folder being listed, "\", and the entry that folder's
// search delivered last. Such a path is resolved relative to the open folder
// with the entry's name as it stands, so a name may hold "\", and trees deeper
// than the system's limit on path length are walked like any other.
//
// A folder that is one of its own ancestors on the current walk (a link to a
// folder above it, a bind mount) is not listed again: a cycle of links would
// otherwise be walked until the path grows past every limit.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tressik {

struct FolderSearch {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  std::string folder;  // the folder's path as the walker spells it
  // The entry delivered last; its name points into `buffer`.
  const char* name = nullptr;
  std::size_t name_size = 0;
  unsigned char type = DT_UNKNOWN;
  std::unique_ptr<char[]> buffer;
  std::size_t filled = 0;
  std::size_t offset = 0;
};

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr std::size_t kPatternSuffixSize = sizeof kPatternSuffix - 1;
constexpr std::size_t kBufferSize = 16 * 1024;
constexpr std::size_t kMaxNameSize = sizeof FolderEntry::name - 1;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Searches open on the current walk, outermost first.
std::vector<FolderSearch*>& OpenSearches() {
  static std::vector<FolderSearch*> searches;
  return searches;
}

// Runs once per entry: memchr scans many bytes at a time, a loop one.
bool HoldsWildcard(const char* text, std::size_t size) {
  return std::memchr(text, '*', size) != nullptr || std::memchr(text, '?', size) != nullptr;
}

// The innermost open search, when `text` is exactly its folder, "\" and the
// entry it delivered last, followed by `suffix`. Null otherwise.
FolderSearch* SearchOfChild(std::string_view text, std::string_view suffix) {
  if (OpenSearches().empty()) return nullptr;
  FolderSearch* search = OpenSearches().back();
  const std::string_view folder = search->folder;
  const std::string_view name(search->name == nullptr ? "" : search->name, search->name_size);
  if (search->name == nullptr || text.size() != folder.size() + 1 + name.size() + suffix.size())
    return nullptr;
  const bool matches = text.substr(0, folder.size()) == folder && text[folder.size()] == '\\' &&
                       text.substr(folder.size() + 1, name.size()) == name &&
                       text.substr(text.size() - suffix.size()) == suffix;
  return matches ? search : nullptr;
}

std::string WithSlashes(std::string path) {
  for (char& byte : path)
    if (byte == '\\') byte = '/';
  return path;
}

PathStatus StatusOf(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? PathStatus::kFolder : PathStatus::kFile;
}

// What the listing says already needs no system call: a regular file or a
// folder that is not a link. Anything else is looked at, through links.
PathStatus StatusOfEntry(const FolderSearch& parent) {
  if (HoldsWildcard(parent.name, parent.name_size)) return PathStatus::kFailed;
  if (parent.type == DT_REG) return PathStatus::kFile;
  if (parent.type == DT_DIR) return PathStatus::kFolder;
  struct stat status;
  if (fstatat(parent.fd, parent.name, &status, 0) != 0) return PathStatus::kFailed;
  return StatusOf(status);
}

PathStatus StatusOfPath(const std::string& path) {
  if (path.empty() || HoldsWildcard(path.data(), path.size())) return PathStatus::kFailed;
  struct stat status;
  if (stat(WithSlashes(path).c_str(), &status) != 0) return PathStatus::kFailed;
  return StatusOf(status);
}

bool IsOpenAncestor(dev_t device, ino_t inode) {
  for (const FolderSearch* search : OpenSearches())
    if (search->device == device && search->inode == inode) return true;
  return false;
}

// Moves to the next entry of the listing; false at its end or on an error.
bool ReadEntry(FolderSearch& search, FolderEntry& entry) {
  for (;;) {
    if (search.offset >= search.filled) {
      search.name = nullptr;
      const ssize_t got = getdents64(search.fd, search.buffer.get(), kBufferSize);
      if (got <= 0) return false;
      search.filled = static_cast<std::size_t>(got);
      search.offset = 0;
    }
    const auto* record = reinterpret_cast<const dirent64*>(search.buffer.get() + search.offset);
    search.offset += record->d_reclen;
    const std::size_t size = std::strlen(record->d_name);
    if (size > kMaxNameSize) continue;  // no name the walker can carry; none exist on Linux
    // memmove, not memcpy: the compiler expands a memcpy of at most 260 bytes
    // inline as a string instruction that is slow to start, once per entry.
    std::memmove(entry.name, record->d_name, size + 1);
    search.name = record->d_name;
    search.name_size = size;
    search.type = record->d_type;
    return true;
  }
}

int OpenFolder(const std::string& pattern) {
  if (FolderSearch* parent = SearchOfChild(pattern, kPatternSuffix))
    return openat(parent->fd, parent->name, kOpenFolderFlags);
  const std::string folder = pattern.substr(0, pattern.size() - kPatternSuffixSize);
  return open(WithSlashes(folder).c_str(), kOpenFolderFlags);
}

bool EndsWithPatternSuffix(const std::string& pattern) {
  return pattern.size() >= kPatternSuffixSize &&
         pattern.compare(pattern.size() - kPatternSuffixSize, kPatternSuffixSize, kPatternSuffix) ==
             0;
}

}  // namespace

PathStatus QueryPathStatus(const std::string& path) {
  if (const FolderSearch* parent = SearchOfChild(path, {})) return StatusOfEntry(*parent);
  return StatusOfPath(path);
}

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first) {
  if (!EndsWithPatternSuffix(pattern)) return nullptr;
  const int fd = OpenFolder(pattern);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || IsOpenAncestor(status.st_dev, status.st_ino)) {
    close(fd);
    return nullptr;
  }
  auto search = std::make_unique<FolderSearch>();
  search->fd = fd;
  search->device = status.st_dev;
  search->inode = status.st_ino;
  search->folder.assign(pattern, 0, pattern.size() - kPatternSuffixSize);
  search->buffer.reset(new char[kBufferSize]);
  if (!ReadEntry(*search, first)) {
    close(fd);
    return nullptr;
  }
  OpenSearches().push_back(search.get());
  return search.release();
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  return ReadEntry(search, next);
}

void CloseFolderSearch(FolderSearch* search) {
  std::vector<FolderSearch*>& open = OpenSearches();
  for (auto at = open.end(); at != open.begin();) {
    if (*--at == search) {
      open.erase(at);
      break;
    }
  }
  close(search->fd);
  delete search;
}

}  // namespace tressik
