// Status queries and folder searches on POSIX systems: how the walker's
// paths are read, what an entry is, and what one walk shares.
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
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/common/entry_rules.h"
#include "platform/common/walk_settings.h"
#include "platform/posix/descriptor_cache.h"
#include "platform/posix/descriptor_limit.h"
#include "platform/posix/disk_waits.h"
#include "platform/posix/file_system_kind.h"
#include "platform/posix/folder_set.h"
#include "platform/posix/read_ahead.h"

namespace tressik {

// What the searches of one walk share: it belongs to the search of the named
// folder, and ends with it.
struct Walk {
  FolderSet listed;
  bool on_kernel_file_system = false;  // links are then entries, not followed
  DescriptorCache descriptors;
  ReadAheadPolicy read_ahead_policy = ReadAheadPolicy::kNever;
  std::size_t helpers = 0;
  DiskWaitSigns disk_wait_signs;
  // Listing buffers of searches that have ended, for the next ones: a new
  // buffer each folder would have the heap give its memory back and take it
  // again, a page fault a page.
  std::vector<ListingBuffer> spare_buffers;  // of kListingBufferSize bytes
  std::unique_ptr<ReadAhead> read_ahead;     // its helpers end with the walk
  // The open folders known by place, by inode number: where a file system
  // resolves links itself, every path through a link is a new place, and a
  // cycle ends only at a folder met again on the way down.
  std::unordered_multimap<ino_t, const FolderSearch*> open_by_place;
  // Devices where such a folder was met again: their numbers follow the
  // folder, not the place, and their folders are listed once by number.
  std::vector<dev_t> numbered_by_folder;
  std::unordered_set<std::uint64_t> listed_by_number;  // NumberAndLooksKey
};

struct FolderSearch {
  CachedFolder folder;
  FileSystemKind kind;
  Walk* walk = nullptr;
  const FolderSearch* parent = nullptr;  // the search that listed it; null for a named folder
  ino_t inode = 0;
  bool through_link = false;       // its parent listed it as a link, or without a type
  std::unique_ptr<Walk> own_walk;  // only the search of the named folder has it
  std::size_t path_size = 0;       // the length of the folder's path as the walker spells it
};

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr std::size_t kPatternSuffixSize = sizeof kPatternSuffix - 1;

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

PathStatus StatusOf(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? PathStatus::kFolder : PathStatus::kFile;
}

// Moves to the next entry of the listing; false at its end or on an error.
bool ReadEntry(FolderSearch& search, FolderEntry& entry) {
  if (NeedsDescriptor(search.folder.reader) &&
      DescriptorOf(search.walk->descriptors, search.folder) < 0)
    return false;
  return ReadNextEntry(search.folder.reader, entry);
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

// What the listing says already needs no system call: a folder that is not a
// link, and anything that is neither a folder nor a link. Links, and entries
// of a type the listing does not give, are looked at, through links unless
// the walk reads them as entries.
PathStatus StatusOfEntry(FolderSearch& parent, std::string_view name) {
  if (HoldsStarOrQuestionMark(name)) return PathStatus::kFailed;
  const bool follow = !parent.walk->on_kernel_file_system;
  const unsigned char type = parent.folder.reader.type;
  if (type == DT_DIR) return PathStatus::kFolder;
  if (type != DT_UNKNOWN && (type != DT_LNK || !follow)) return PathStatus::kFile;
  const int fd = DescriptorOf(parent.walk->descriptors, parent.folder);
  struct stat status;
  if (fd < 0 || fstatat(fd, name.data(), &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    return PathStatus::kFailed;
  return StatusOf(status);
}

PathStatus StatusOfPath(const std::string& path) {
  if (path.empty() || HoldsStarOrQuestionMark(path)) return PathStatus::kFailed;
  struct stat status;
  if (stat(WithSlashes(path).c_str(), &status) != 0) return PathStatus::kFailed;
  return StatusOf(status);
}

bool EndsWithPatternSuffix(const std::string& pattern) {
  return pattern.size() >= kPatternSuffixSize &&
         pattern.compare(pattern.size() - kPatternSuffixSize, kPatternSuffixSize, kPatternSuffix) ==
             0;
}

// The kind of file system the folder just opened as `fd` lies on. Only a
// folder on another device than its parent can be on another file system,
// so the common case costs no call.
FileSystemKind KindOf(const FolderSearch* parent, int fd, const struct stat& status) {
  if (parent != nullptr && status.st_dev == parent->folder.id.device) return parent->kind;
  return KindOfFileSystem(fd);
}

// Whether the number of the open folder `ancestor`, on the way down to
// `search`, still holds: the kernel keeps its inode while the walk holds its
// descriptor, or a descriptor below it that it reaches by names alone, since
// the kernel keeps a folder's parent with it (not the folder a link is in).
bool NumberHolds(const FolderSearch& search, const FolderSearch& ancestor) {
  bool held = true;  // `search` holds its descriptor, about to be listed
  const FolderSearch* child = &search;
  for (const FolderSearch* at = search.parent; at != nullptr; child = at, at = at->parent) {
    held = at->folder.reader.fd >= 0 || (held && !child->through_link);
    if (at == &ancestor) return held;
  }
  return false;
}

// Whether the folder `search`, known by place, is one open on the way down
// to it already: the same device, inode number and looks, where the number
// holds.
bool ReentersOpenFolder(const Walk& walk, const FolderSearch& search) {
  const auto [first, last] = walk.open_by_place.equal_range(search.inode);
  return std::any_of(first, last, [&search](const auto& open) {
    const CachedFolder& folder = open.second->folder;
    return folder.id.device == search.folder.id.device && folder.looks == search.folder.looks &&
           NumberHolds(search, *open.second);
  });
}

void ForgetOpenByPlace(Walk& walk, const FolderSearch& search) {
  const auto [first, last] = walk.open_by_place.equal_range(search.inode);
  const auto at =
      std::find_if(first, last, [&search](const auto& open) { return open.second == &search; });
  if (at != last) walk.open_by_place.erase(at);
}

bool NumberedByFolder(const Walk& walk, dev_t device) {
  return std::find(walk.numbered_by_folder.begin(), walk.numbered_by_folder.end(), device) !=
         walk.numbered_by_folder.end();
}

// Whether the walk may list the folder `search`: one it has not listed yet,
// and not on a kernel file system when it started elsewhere.
bool MayList(Walk& walk, const FolderSearch& search) {
  if (search.kind.made_up_by_kernel && !walk.on_kernel_file_system) return false;
  const CachedFolder& folder = search.folder;
  if (folder.known_by_place) {
    if (ReentersOpenFolder(walk, search)) {
      if (!NumberedByFolder(walk, folder.id.device))
        walk.numbered_by_folder.push_back(folder.id.device);
      return false;
    }
    if (NumberedByFolder(walk, folder.id.device) &&
        !walk.listed_by_number
             .insert(NumberAndLooksKey(folder.id.device, search.inode, folder.looks))
             .second)
      return false;
  }
  return InsertFolder(walk.listed, folder.id.device, folder.id.key);
}

// The walk that the search of a named folder, open as `fd`, begins.
std::unique_ptr<Walk> NewWalk(int fd, const WalkSettings& settings) {
  auto walk = std::make_unique<Walk>();
  const DescriptorShares shares = CurrentDescriptorShares();
  walk->on_kernel_file_system = KindOfFileSystem(fd).made_up_by_kernel;
  walk->descriptors.budget =
      settings.most_folders_held != 0 ? settings.most_folders_held : shares.walk;
  walk->helpers = shares.helpers;
  walk->read_ahead_policy = settings.read_ahead;
  if (walk->read_ahead_policy == ReadAheadPolicy::kWhenSlow)
    walk->disk_wait_signs = StartWatchingForDiskWaits();
  return walk;
}

// Whether helpers may open and list folders of this kind.
bool MayWarm(const FileSystemKind& kind) { return !kind.made_up_by_kernel && kind.keeps_listings; }

// Where the kernel knows the open folder `fd` to be; "" when it cannot say.
std::string PlaceOf(int fd) {
  char place[PATH_MAX];
  const ssize_t size =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), place, sizeof place);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof place || place[0] != '/') return "";
  return std::string(place, static_cast<std::size_t>(size));
}

// The folders of the walk that `innermost` is part of, outermost first, each
// from where the walk goes on in it: the innermost from its start, since the
// walk has just begun it, and each other one after the entry the walk is in.
// Only folders that helpers may warm, and reached by no path through one
// they may not: when the walk lies below such a folder, only the innermost,
// by the place the kernel knows it at.
std::vector<FolderToWarm> FoldersAheadOf(const FolderSearch& innermost) {
  std::vector<const FolderSearch*> chain;  // innermost first
  for (const FolderSearch* at = &innermost; at != nullptr; at = at->parent) {
    if (!MayWarm(at->kind)) {
      const std::string place = PlaceOf(innermost.folder.reader.fd);
      if (place.empty()) return {};
      return {{place, {}, 0, static_cast<std::uint64_t>(innermost.folder.id.device)}};
    }
    chain.push_back(at);
  }
  std::vector<FolderToWarm> folders;
  std::string path;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const CachedFolder& folder = (*level)->folder;
    if (folder.parent != nullptr)
      path.append("/").append(folder.name);
    else
      path = folder.name;
    // Helpers open folders by path, and no longer path opens. Past it the
    // walk goes on alone; stopping here also keeps a walk deep in a tree from
    // copying a path per level, each longer than the one before.
    if (path.size() >= PATH_MAX) break;
    const std::string after = *level == &innermost ? "" : (*std::next(level))->folder.name;
    folders.push_back({path, after, 0, static_cast<std::uint64_t>(folder.id.device)});
  }
  return folders;
}

// Starts the walk's read-ahead once its listing calls show it waits on the
// disk, and keeps a running one in step with the walk.
void NoteListing(FolderSearch& search, std::chrono::steady_clock::duration took) {
  Walk& walk = *search.walk;
  if (walk.read_ahead != nullptr) return walk.read_ahead->pool.FolderListed();
  if (walk.on_kernel_file_system || !search.kind.keeps_listings ||
      walk.read_ahead_policy == ReadAheadPolicy::kNever || walk.helpers == 0)
    return;
  const long long nanoseconds = std::chrono::nanoseconds(took).count();
  if (walk.read_ahead_policy == ReadAheadPolicy::kWhenSlow &&
      !ListingShowsDiskWait(nanoseconds, walk.disk_wait_signs))
    return;
  std::vector<FolderToWarm> folders = FoldersAheadOf(search);
  if (folders.empty()) {
    walk.read_ahead_policy = ReadAheadPolicy::kNever;  // nowhere for helpers to begin
    return;
  }
  walk.read_ahead = std::make_unique<ReadAhead>(std::move(folders), walk.helpers);
}

// A spare buffer where one fits, or a new one.
ListingBuffer ListingBufferFor(Walk& walk, const FileSystemKind& kind) {
  if (!kind.keeps_listings) return MakeListingBuffer(kRoundTripListingBufferSize);
  if (walk.spare_buffers.empty()) return MakeListingBuffer(kListingBufferSize);
  ListingBuffer spare = std::move(walk.spare_buffers.back());
  walk.spare_buffers.pop_back();
  return spare;
}

// At most as many spare buffers as folders may hold a descriptor.
void EndSearch(FolderSearch* search) {
  Walk& walk = *search->walk;
  if (search->folder.known_by_place) ForgetOpenByPlace(walk, *search);
  ReopenParentFrom(walk.descriptors, search->folder);
  Release(walk.descriptors, search->folder);
  FolderReader& reader = search->folder.reader;
  if (reader.buffer.size == kListingBufferSize &&
      walk.spare_buffers.size() < walk.descriptors.budget)
    walk.spare_buffers.push_back(std::move(reader.buffer));
  delete search;
}

// Opens the folder that `pattern` names, through `parent` when it is one of
// its entries, and starts its search.
FolderSearch* StartSearch(const std::string& pattern, FolderEntry& first, FolderSearch* parent,
                          const WalkSettings& settings) {
  if (!EndsWithPatternSuffix(pattern)) return nullptr;
  const std::size_t folder_size = pattern.size() - kPatternSuffixSize;
  const std::string_view name =
      parent == nullptr ? std::string_view() : NameInParent(pattern, kPatternSuffixSize, *parent);
  if (name.empty()) parent = nullptr;  // a folder named on its own
  std::string own_name =
      parent != nullptr ? std::string(name) : WithSlashes(pattern.substr(0, folder_size));
  const auto started = std::chrono::steady_clock::now();
  const int fd = parent != nullptr
                     ? OpenFolderIn(parent->walk->descriptors, parent->folder, own_name.c_str())
                     : OpenFolderAt(AT_FDCWD, own_name.c_str());
  if (fd < 0) return nullptr;
  auto search = std::make_unique<FolderSearch>();
  if (parent != nullptr) {
    search->walk = parent->walk;
  } else {
    search->own_walk = NewWalk(fd, settings);
    search->walk = search->own_walk.get();
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    close(fd);
    return nullptr;
  }
  search->kind = KindOf(parent, fd, status);
  search->folder.known_by_place =
      search->kind.renumbers_folders || SeenRenumbering(search->walk->descriptors, status.st_dev);
  search->folder.id = IdentifyFolder(fd, status, search->folder.known_by_place);
  search->folder.looks = LooksOf(status);
  search->parent = parent;
  search->inode = status.st_ino;
  search->through_link = parent != nullptr && parent->folder.reader.type != DT_DIR;
  if (!MayList(*search->walk, *search)) {
    close(fd);
    return nullptr;
  }
  if (search->folder.known_by_place)
    search->walk->open_by_place.emplace(status.st_ino, search.get());
  search->folder.parent = parent != nullptr ? &parent->folder : nullptr;
  search->folder.name = std::move(own_name);
  search->path_size = folder_size;
  Hold(search->walk->descriptors, search->folder, fd);
  search->folder.reader.buffer = ListingBufferFor(*search->walk, search->kind);
  if (!ReadEntry(*search, first)) {
    EndSearch(search.release());
    return nullptr;
  }
  NoteListing(*search, std::chrono::steady_clock::now() - started);
  return search.release();
}

}  // namespace

PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent) {
  // A child path ends in its name, and so the name is NUL-terminated already.
  const std::string_view name =
      parent == nullptr ? std::string_view() : NameInParent(path, 0, *parent);
  if (name.empty()) return StatusOfPath(path);
  return StatusOfEntry(*parent, name);
}

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent) {
  return StartSearch(pattern, first, parent, WalkSettings());
}

FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings) {
  return StartSearch(pattern, first, nullptr, settings);
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  return ReadEntry(search, next);
}

void CloseFolderSearch(FolderSearch* search) { EndSearch(search); }

}  // namespace tressik
