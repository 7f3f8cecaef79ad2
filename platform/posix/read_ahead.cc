#include "platform/posix/read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/posix/kernel_file_system.h"

namespace tressik {
namespace {

// Enough requests in flight to keep a disk busy; each helper holds at most
// one descriptor and one listing buffer at a time.
constexpr std::size_t kMostHelpers = 16;
constexpr std::size_t kHelperBufferSize = 32 * 1024;
// A helper that finds more subfolders than this in one folder leaves the
// rest of the folder for later, so that the queue grows with the depth of the
// tree rather than with the size of its folders.
constexpr std::size_t kMostChildrenAtOnce = 64;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A cold listing call waits for the disk for tens of microseconds or more; a
// warm one takes a few.
constexpr long long kSlowListingNanoseconds = 40'000;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Names the walk does not look at, and so does not descend into.
bool HoldsWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// Voluntary context switches: the thread went to sleep, as it does when it
// waits for the disk, and not when the scheduler gives its processor away.
long TimesThisThreadBlocked() {
  struct rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

// The walk's open folders, outermost first, with their places in its order.
std::vector<ReadAheadPool<FolderToWarm>::Entry> InOrder(std::vector<FolderToWarm> folders) {
  std::vector<ReadAheadPool<FolderToWarm>::Entry> entries;
  for (std::size_t depth = 0; depth < folders.size(); ++depth)
    entries.push_back({std::move(folders[depth]), OpenFolderOrder(depth, folders.size())});
  return entries;
}

// Helpers take descriptors beside the walk's, which takes at most a quarter
// of the process's; they take at most another quarter.
std::size_t HelperCount() {
  struct rlimit limit;
  rlim_t descriptors = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    descriptors = limit.rlim_cur;
  return std::min<std::size_t>(kMostHelpers, static_cast<std::size_t>(descriptors / 4));
}

// Whether the entry just read leads to a folder, as the walk would see it:
// through links, which the walk follows on the file systems it warms.
bool IsFolderEntry(int fd, const dirent64& record) {
  if (record.d_type == DT_DIR) return true;
  if (record.d_type != DT_LNK && record.d_type != DT_UNKNOWN) return false;
  struct stat status;
  return fstatat(fd, record.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::size_t BytesOf(const FolderToWarm& folder) { return folder.path.capacity(); }

DiskWaitSigns StartWatchingForDiskWaits() { return {0, TimesThisThreadBlocked()}; }

bool ListingShowsDiskWait(long long nanoseconds, DiskWaitSigns& signs) {
  bool waited = false;
  if (nanoseconds >= kSlowListingNanoseconds) {
    const long blocks = TimesThisThreadBlocked();
    waited = blocks > signs.blocks_seen;
    signs.blocks_seen = blocks;
  }
  return WeighListing(waited, signs.weight);
}

ReadAhead::ReadAhead(std::vector<FolderToWarm> seeds)
    : pool_(InOrder(std::move(seeds)), HelperCount(),
            [this](const Pool::Entry& entry, std::vector<Pool::Entry>& found,
                   const std::atomic<bool>& stopping) { Warm(entry, found, stopping); }) {}

bool ReadAhead::FirstVisit(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(seen_mutex_);
  return InsertFolderId(seen_, device, inode);
}

// Opens the folder and reads its listing, which is all the warming there is.
// Leaves in `found` its subfolders, in the order the walk lists them, and
// the rest of the folder, when it has more subfolders than a helper takes at
// once.
void ReadAhead::Warm(const Pool::Entry& entry, std::vector<Pool::Entry>& found,
                     const std::atomic<bool>& stopping) {
  const FolderToWarm& folder = entry.folder;
  const bool rest = folder.offset != 0;
  const int fd = open(folder.path.c_str(), kOpenFolderFlags);
  if (fd < 0) return;
  struct stat status;
  const bool admitted = fstat(fd, &status) == 0 &&
                        (status.st_dev == folder.parent_device || !IsOnKernelFileSystem(fd)) &&
                        (rest || FirstVisit(status.st_dev, status.st_ino)) &&
                        (!rest || lseek(fd, folder.offset, SEEK_SET) >= 0);
  // The rest of a folder stands where its next subfolder will, and its
  // subfolders follow on from there.
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  thread_local std::vector<char> buffer(kHelperBufferSize);
  ssize_t got = 0;
  std::size_t taken = 0;
  while (admitted && taken < kMostChildrenAtOnce && !stopping.load(std::memory_order_relaxed) &&
         (got = getdents64(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += record->d_reclen;
      if (IsDotOrDotDot(record->d_name) || HoldsWildcard(record->d_name) ||
          !IsFolderEntry(fd, *record))
        continue;
      std::string path = folder.path + "/" + record->d_name;
      if (path.size() >= PATH_MAX) continue;  // no open by path reaches it
      std::string order = prefix;
      AppendOrderIndex(order, index++);
      found.push_back({{std::move(path), 0, status.st_dev}, std::move(order)});
      if (++taken == kMostChildrenAtOnce) {
        std::string rest_order = prefix;
        AppendOrderIndex(rest_order, index);
        found.push_back(
            {{folder.path, record->d_off, folder.parent_device}, std::move(rest_order)});
        break;
      }
    }
  }
  close(fd);
}

}  // namespace tressik
