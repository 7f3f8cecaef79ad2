// Status queries and folder searches on POSIX systems.
//
// The walker spells paths the Windows way: "\" between a folder and an entry,
// "\*.*" after a folder to list it. A path named on its own is read with each
// "\" as "/". A child path is resolved through its parent's open folder, with
// the entry's name exactly as it was listed, so a name may hold "\" and trees
// deeper than the system's limit on path length are walked like any other.
//
// One walk of a named path lists each folder once, however many links lead
// to it: a web of links would otherwise be walked along every one of its
// paths, which are exponentially many. It does not enter the file systems the
// kernel makes up (proc, sysfs and their kind) unless it started on one, and
// then it reads their links as entries instead of following them.
//
// Only a few folders of a walk hold a descriptor at a time, the innermost
// ones; an outer folder gives its descriptor up, and its listing buffer with
// it, and opens itself again through its own parent when the walk comes back
// to it, going on where it left off.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/posix/folder_ids.h"
#include "platform/posix/kernel_file_system.h"
#include "platform/posix/read_ahead.h"

namespace tressik {

// What the searches of one walk share: it belongs to the search of the named
// folder, and ends with it.
struct Walk {
  FolderIds listed;
  bool on_kernel_file_system = false;  // links are then entries, not followed
  std::deque<FolderSearch*> holding;   // searches with a descriptor, outermost first
  std::size_t most_held = 0;
  ReadAheadPolicy read_ahead_policy = ReadAheadPolicy::kNever;
  DiskWaitSigns disk_wait_signs;
  std::unique_ptr<ReadAhead> read_ahead;  // its helpers end with the walk
};

struct FolderSearch {
  FolderSearch* parent = nullptr;
  Walk* walk = nullptr;
  std::unique_ptr<Walk> own_walk;  // only the search of the named folder has it
  // How to open the folder again: its name in the parent, or, without a
  // parent, its path.
  std::string name;
  std::size_t path_size = 0;  // the length of the folder's path as the walker spells it
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;  // -1 while given up
  std::unique_ptr<char[]> buffer;
  std::size_t filled = 0;
  std::size_t offset = 0;
  off_t resume = 0;                 // where the listing goes on after the entry delivered last
  unsigned char type = DT_UNKNOWN;  // the type the listing gave that entry
};

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr std::size_t kPatternSuffixSize = sizeof kPatternSuffix - 1;
constexpr std::size_t kBufferSize = 16 * 1024;
constexpr std::size_t kMaxNameSize = sizeof FolderEntry::name - 1;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Runs once per entry: memchr scans many bytes at a time, a loop one.
bool HoldsWildcard(const char* text, std::size_t size) {
  return std::memchr(text, '*', size) != nullptr || std::memchr(text, '?', size) != nullptr;
}

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

PathStatus StatusOf(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? PathStatus::kFolder : PathStatus::kFile;
}

// A quarter of the descriptors the process may have, so that the rest of the
// program and the system's libraries find theirs; enough for any real walk,
// since only the folders on the way down to the entry at hand need one.
std::size_t MostFoldersHeld() {
  struct rlimit limit;
  rlim_t descriptors = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    descriptors = limit.rlim_cur;
  return std::clamp<std::size_t>(static_cast<std::size_t>(descriptors / 4), 4, 64);
}

void GiveUpDescriptor(FolderSearch& search) {
  close(search.fd);
  search.fd = -1;
  search.buffer.reset();  // what it held is read again from `resume`
  search.filled = search.offset = 0;
}

// Gives up the descriptor of the outermost folder that holds one, unless that
// is `keep`. False when there is none to give up.
bool GiveUpOutermost(Walk& walk, const FolderSearch* keep) {
  if (walk.holding.empty() || walk.holding.front() == keep) return false;
  GiveUpDescriptor(*walk.holding.front());
  walk.holding.pop_front();
  return true;
}

void Hold(FolderSearch& search, int fd) {
  search.fd = fd;
  Walk& walk = *search.walk;
  walk.holding.push_back(&search);
  if (walk.holding.size() > walk.most_held) GiveUpOutermost(walk, &search);
}

// Opens `name` in the folder `base`. Out of descriptors, it gives one of the
// walk's up and tries again.
int OpenIn(int base, const char* name, Walk& walk, const FolderSearch* base_search) {
  for (;;) {
    const int fd = openat(base, name, kOpenFolderFlags);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE)) return fd;
    if (!GiveUpOutermost(walk, base_search)) return -1;
  }
}

// Takes `fd`, just opened for `search`, which gave its descriptor up, when it
// is still the folder it was, and goes on in its listing where it left off.
bool TakeBack(FolderSearch& search, int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_dev != search.device || status.st_ino != search.inode ||
      lseek(fd, search.resume, SEEK_SET) < 0) {
    close(fd);
    return false;
  }
  Hold(search, fd);
  return true;
}

// Opens a folder that gave its descriptor up through its parent's open folder `base`.
bool Reopen(FolderSearch& search, int base) {
  const int fd = OpenIn(base, search.name.c_str(), *search.walk, search.parent);
  return fd >= 0 && TakeBack(search, fd);
}

// On the way back up a tree deeper than the descriptors held, a parent that
// gave its descriptor up is reached from its child through "..": one call,
// where opening it again from the nearest open ancestor takes one per level
// in between. A child reached through a link has another folder above it,
// which TakeBack turns down; the parent is then opened the long way when it
// is needed.
void ReopenParentFrom(const FolderSearch& child) {
  FolderSearch* parent = child.parent;
  if (parent == nullptr || parent->fd >= 0 || child.fd < 0) return;
  const int fd = openat(child.fd, "..", kOpenFolderFlags);
  if (fd >= 0) TakeBack(*parent, fd);
}

// The folder's descriptor, opened again with those of its ancestors that
// gave theirs up, outermost first. -1 when one of them has gone.
int DescriptorOf(FolderSearch& search) {
  if (search.fd >= 0) return search.fd;
  std::vector<FolderSearch*> closed;  // innermost first
  FolderSearch* at = &search;
  for (; at != nullptr && at->fd < 0; at = at->parent) closed.push_back(at);
  int base = at == nullptr ? AT_FDCWD : at->fd;
  for (auto level = closed.rbegin(); level != closed.rend(); ++level) {
    if (!Reopen(**level, base)) return -1;
    base = (*level)->fd;
  }
  return search.fd;
}

// Moves to the next entry of the listing; false at its end or on an error.
bool ReadEntry(FolderSearch& search, FolderEntry& entry) {
  for (;;) {
    if (search.offset >= search.filled) {
      const int fd = DescriptorOf(search);
      if (fd < 0) return false;
      if (search.buffer == nullptr) search.buffer.reset(new char[kBufferSize]);
      const ssize_t got = getdents64(fd, search.buffer.get(), kBufferSize);
      if (got <= 0) return false;
      search.filled = static_cast<std::size_t>(got);
      search.offset = 0;
    }
    const auto* record = reinterpret_cast<const dirent64*>(search.buffer.get() + search.offset);
    search.offset += record->d_reclen;
    search.resume = record->d_off;
    const std::size_t size = std::strlen(record->d_name);
    if (size > kMaxNameSize) continue;  // no name the walker can carry; none exist on Linux
    // memmove, not memcpy: the compiler expands a memcpy of at most 260 bytes
    // inline as a string instruction that is slow to start, once per entry.
    std::memmove(entry.name, record->d_name, size + 1);
    search.type = record->d_type;
    return true;
  }
}

// The name of the entry that `child` (followed by `suffix_size` more bytes)
// stands for: the bytes after its parent's path and "\". Empty when `child` is
// not laid out that way.
std::string_view NameInParent(std::string_view child, std::size_t suffix_size,
                              const FolderSearch& parent) {
  if (child.size() <= parent.path_size + 1 + suffix_size || child[parent.path_size] != '\\')
    return {};
  return child.substr(parent.path_size + 1, child.size() - parent.path_size - 1 - suffix_size);
}

// What the listing says already needs no system call: a regular file or a
// folder that is not a link. Anything else is looked at, through links unless
// the walk reads them as entries.
PathStatus StatusOfEntry(FolderSearch& parent, const char* name, std::size_t size) {
  if (HoldsWildcard(name, size)) return PathStatus::kFailed;
  const bool follow = !parent.walk->on_kernel_file_system;
  if (parent.type == DT_REG || (parent.type == DT_LNK && !follow)) return PathStatus::kFile;
  if (parent.type == DT_DIR) return PathStatus::kFolder;
  const int fd = DescriptorOf(parent);
  struct stat status;
  if (fd < 0 || fstatat(fd, name, &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    return PathStatus::kFailed;
  return StatusOf(status);
}

PathStatus StatusOfPath(const std::string& path) {
  if (path.empty() || HoldsWildcard(path.data(), path.size())) return PathStatus::kFailed;
  struct stat status;
  if (stat(WithSlashes(path).c_str(), &status) != 0) return PathStatus::kFailed;
  return StatusOf(status);
}

bool EndsWithPatternSuffix(const std::string& pattern) {
  return pattern.size() >= kPatternSuffixSize &&
         pattern.compare(pattern.size() - kPatternSuffixSize, kPatternSuffixSize, kPatternSuffix) ==
             0;
}

// Whether the walk may list the folder just opened as `fd`: one it has not
// listed yet, and not on a kernel file system when it started elsewhere.
// Only a folder on another device than its parent can be on another file
// system, so the common case costs no call.
bool MayList(Walk& walk, const FolderSearch* parent, int fd, const struct stat& status) {
  if (parent != nullptr && status.st_dev != parent->device && !walk.on_kernel_file_system &&
      IsOnKernelFileSystem(fd))
    return false;
  return InsertFolderId(walk.listed, status.st_dev, status.st_ino);
}

// A search of the folder open as `fd`, which a walk of its own begins when it
// has no parent.
std::unique_ptr<FolderSearch> NewSearch(FolderSearch* parent, int fd) {
  auto search = std::make_unique<FolderSearch>();
  search->parent = parent;
  if (parent != nullptr) {
    search->walk = parent->walk;
  } else {
    search->own_walk = std::make_unique<Walk>();
    search->walk = search->own_walk.get();
    search->walk->on_kernel_file_system = IsOnKernelFileSystem(fd);
    search->walk->most_held = MostFoldersHeld();
    search->walk->read_ahead_policy = CurrentReadAheadPolicy();
    if (search->walk->read_ahead_policy == ReadAheadPolicy::kWhenSlow)
      search->walk->disk_wait_signs = StartWatchingForDiskWaits();
  }
  return search;
}

// The folders of the walk that `innermost` is part of, outermost first, each
// from where the walk goes on in it: the innermost from its start, since the
// walk has just begun it.
std::vector<FolderToWarm> FoldersAheadOf(const FolderSearch& innermost) {
  std::vector<const FolderSearch*> chain;  // innermost first
  for (const FolderSearch* at = &innermost; at != nullptr; at = at->parent) chain.push_back(at);
  std::vector<FolderToWarm> folders;
  std::string path;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const FolderSearch& search = **level;
    if (search.parent != nullptr)
      path.append("/").append(search.name);
    else
      path = search.name;
    // Helpers open folders by path, and no longer path opens. Past it the
    // walk goes on alone; stopping here also keeps a walk deep in a tree from
    // copying a path per level, each longer than the one before.
    if (path.size() >= PATH_MAX) break;
    folders.push_back({path, &search == &innermost ? 0 : search.resume, search.device});
  }
  return folders;
}

// Starts the walk's read-ahead once its listing calls show it waits on the
// disk, and keeps a running one in step with the walk.
void NoteListing(FolderSearch& search, std::chrono::steady_clock::duration took) {
  Walk& walk = *search.walk;
  if (walk.read_ahead != nullptr) return walk.read_ahead->FolderListed();
  if (walk.on_kernel_file_system || walk.read_ahead_policy == ReadAheadPolicy::kNever) return;
  const long long nanoseconds = std::chrono::nanoseconds(took).count();
  if (walk.read_ahead_policy == ReadAheadPolicy::kWhenSlow &&
      !ListingShowsDiskWait(nanoseconds, walk.disk_wait_signs))
    return;
  walk.read_ahead = std::make_unique<ReadAhead>(FoldersAheadOf(search));
}

void EndSearch(FolderSearch* search) {
  ReopenParentFrom(*search);
  if (search->fd >= 0) {
    std::deque<FolderSearch*>& holding = search->walk->holding;
    // The innermost search holds the last descriptor taken.
    const auto at = std::find(holding.rbegin(), holding.rend(), search);
    if (at != holding.rend()) holding.erase(std::next(at).base());
    close(search->fd);
  }
  delete search;
}

}  // namespace

PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent) {
  // A child path ends in its name, and so the name is NUL-terminated already.
  const std::string_view name =
      parent == nullptr ? std::string_view() : NameInParent(path, 0, *parent);
  if (name.empty()) return StatusOfPath(path);
  return StatusOfEntry(*parent, name.data(), name.size());
}

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent) {
  if (!EndsWithPatternSuffix(pattern)) return nullptr;
  const std::size_t folder_size = pattern.size() - kPatternSuffixSize;
  const std::string_view name =
      parent == nullptr ? std::string_view() : NameInParent(pattern, kPatternSuffixSize, *parent);
  if (name.empty()) parent = nullptr;  // a folder named on its own
  std::string own_name =
      parent != nullptr ? std::string(name) : WithSlashes(pattern.substr(0, folder_size));
  const auto started = std::chrono::steady_clock::now();
  int fd = -1;
  if (parent != nullptr) {
    const int base = DescriptorOf(*parent);
    if (base >= 0) fd = OpenIn(base, own_name.c_str(), *parent->walk, parent);
  } else {
    fd = open(own_name.c_str(), kOpenFolderFlags);
  }
  if (fd < 0) return nullptr;
  struct stat status;
  std::unique_ptr<FolderSearch> search = NewSearch(parent, fd);
  if (fstat(fd, &status) != 0 || !MayList(*search->walk, parent, fd, status)) {
    close(fd);
    return nullptr;
  }
  search->name = std::move(own_name);
  search->path_size = folder_size;
  search->device = status.st_dev;
  search->inode = status.st_ino;
  Hold(*search, fd);
  if (!ReadEntry(*search, first)) {
    EndSearch(search.release());
    return nullptr;
  }
  NoteListing(*search, std::chrono::steady_clock::now() - started);
  return search.release();
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  return ReadEntry(search, next);
}

void CloseFolderSearch(FolderSearch* search) { EndSearch(search); }

}  // namespace tressik
