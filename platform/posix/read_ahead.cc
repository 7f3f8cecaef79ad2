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
// How far the helpers may run ahead of the walk, in folders: far enough to
// keep every helper busy, near enough that what they read is still in memory
// when the walk comes.
constexpr unsigned long long kWindow = 4096;
// A helper that finds more subfolders than this in one folder leaves the
// rest of the folder for later, so that the queue grows with the depth of the
// tree rather than with the size of its folders.
constexpr std::size_t kMostChildrenAtOnce = 64;
// The folders in the queue together; past it, the subfolders that the walk
// reaches last are left to the walk alone.
constexpr std::size_t kMostPendingBytes = 2 * 1024 * 1024;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A cold listing call waits for the disk for tens of microseconds or more; a
// warm one takes a few. Each call that waited counts two, each other one
// takes one off, so that a wait now and then does not start helpers, and a
// cold tree starts them within a dozen or so folders.
constexpr long long kSlowListingNanoseconds = 40'000;
constexpr int kWeightToStart = 24;

std::atomic<ReadAheadPolicy> policy{ReadAheadPolicy::kWhenSlow};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Names the walk does not look at, and so does not descend into.
bool HoldsWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

constexpr std::size_t kIndexSize = 4;

// Places in the walk's order are strings of indices, four bytes each, most
// significant first, so that comparing the strings compares the places.
void AppendIndex(std::string& order, std::uint32_t index) {
  for (int shift = 24; shift >= 0; shift -= 8) order.push_back(static_cast<char>(index >> shift));
}

std::uint32_t IndexAtEnd(const std::string& order) {
  std::uint32_t index = 0;
  for (std::size_t at = order.size() - kIndexSize; at < order.size(); ++at)
    index = index << 8 | static_cast<unsigned char>(order[at]);
  return index;
}

// Voluntary context switches: the thread went to sleep, as it does when it
// waits for the disk, and not when the scheduler gives its processor away.
long TimesThisThreadBlocked() {
  struct rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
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

std::size_t ReadAhead::BytesOf(const Pending& pending) {
  return sizeof pending + pending.folder.path.capacity() + pending.order.capacity();
}

bool ReadAhead::LaterInWalk(const Pending& a, const Pending& b) { return a.order > b.order; }

void SetReadAheadPolicy(ReadAheadPolicy new_policy) { policy.store(new_policy); }

ReadAheadPolicy CurrentReadAheadPolicy() { return policy.load(); }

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

bool WeighListing(bool waited, int& weight) {
  if (waited)
    weight += 2;
  else if (weight > 0)
    --weight;
  return weight >= kWeightToStart;
}

ReadAhead::ReadAhead(std::vector<FolderToWarm> seeds) {
  // The walk lists the folder it has just begun first, then the rest of its
  // parent, then the rest of the parent's parent, and so on outwards.
  std::string order;
  for (std::size_t depth = 0; depth < seeds.size(); ++depth) {
    const bool begun = depth + 1 == seeds.size();
    Pending seed{std::move(seeds[depth]), order, !begun};
    if (!begun) AppendIndex(seed.order, 1);
    AppendIndex(order, 0);
    pending_bytes_ += BytesOf(seed);
    pending_.push_back(std::move(seed));
  }
  std::make_heap(pending_.begin(), pending_.end(), LaterInWalk);
  const std::size_t count = HelperCount();
  for (std::size_t i = 0; i < count; ++i) {
    try {
      helpers_.emplace_back(&ReadAhead::RunHelper, this);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the walk goes on all the same
    }
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ReadAhead::FolderListed() {
  const unsigned long long walked = walked_.fetch_add(1, std::memory_order_relaxed) + 1;
  // Helpers wait when they are a window ahead; a quarter of a window later
  // there is work for them again. The lock makes sure none misses the wake.
  if (helpers_waiting_.load(std::memory_order_relaxed) > 0 && walked % (kWindow / 4) == 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }
}

void ReadAhead::RunHelper() {
  std::vector<char> buffer(kHelperBufferSize);
  std::vector<Pending> found;
  Pending folder;
  while (TakeNext(found, folder)) Warm(folder, buffer, found);
}

// Puts what the helper found in the folder it warmed last with the folders
// to warm, and waits for the one the walk reaches first, within the window,
// or for the end: then false. One lock for both, since every helper comes
// here once per folder.
bool ReadAhead::TakeNext(std::vector<Pending>& found, Pending& folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t pushed = Push(found);
  const int waiting = helpers_waiting_.load(std::memory_order_relaxed);
  for (std::size_t i = 1; i < pushed && static_cast<int>(i) <= waiting; ++i) wake_.notify_one();
  for (;;) {
    if (stopping_) return false;
    const bool within_window = warmed_ < walked_.load(std::memory_order_relaxed) + kWindow;
    if (!pending_.empty() && within_window) break;
    helpers_waiting_.fetch_add(1, std::memory_order_relaxed);
    // The timeout is a backstop: no wake is ever needed to end the wait.
    wake_.wait_for(lock, std::chrono::milliseconds(5));
    helpers_waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  std::pop_heap(pending_.begin(), pending_.end(), LaterInWalk);
  pending_bytes_ -= BytesOf(pending_.back());  // before the move, which may change capacities
  folder = std::move(pending_.back());
  pending_.pop_back();
  ++warmed_;
  return true;
}

// `found` is in the walk's order. What does not fit is left out from its end.
std::size_t ReadAhead::Push(std::vector<Pending>& found) {
  std::size_t kept = 0;
  for (; kept < found.size() && pending_bytes_ + BytesOf(found[kept]) <= kMostPendingBytes;
       ++kept) {
    pending_bytes_ += BytesOf(found[kept]);
    pending_.push_back(std::move(found[kept]));
    std::push_heap(pending_.begin(), pending_.end(), LaterInWalk);
  }
  found.clear();
  return kept;
}

bool ReadAhead::FirstVisit(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(seen_mutex_);
  return InsertFolderId(seen_, device, inode);
}

// Opens the folder and reads its listing, which is all the warming there is.
// Leaves in `found` its subfolders, in the order the walk lists them, and
// the rest of the folder, when it has more subfolders than a helper takes at
// once.
void ReadAhead::Warm(const Pending& pending, std::vector<char>& buffer,
                     std::vector<Pending>& found) {
  const FolderToWarm& folder = pending.folder;
  const int fd = open(folder.path.c_str(), kOpenFolderFlags);
  if (fd < 0) return;
  struct stat status;
  const bool admitted = fstat(fd, &status) == 0 &&
                        (status.st_dev == folder.parent_device || !IsOnKernelFileSystem(fd)) &&
                        (pending.rest || FirstVisit(status.st_dev, status.st_ino)) &&
                        (folder.offset == 0 || lseek(fd, folder.offset, SEEK_SET) >= 0);
  // A subfolder's place in the walk: after the folder, and after the
  // subfolders listed before it. The rest of a folder stands where its next
  // subfolder will.
  const std::size_t prefix_size = pending.order.size() - (pending.rest ? kIndexSize : 0);
  std::uint32_t index = pending.rest ? IndexAtEnd(pending.order) : 0;
  ssize_t got = 0;
  std::size_t taken = 0;
  while (admitted && taken < kMostChildrenAtOnce && !stopping_.load(std::memory_order_relaxed) &&
         (got = getdents64(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += record->d_reclen;
      if (IsDotOrDotDot(record->d_name) || HoldsWildcard(record->d_name) ||
          !IsFolderEntry(fd, *record))
        continue;
      std::string path = folder.path + "/" + record->d_name;
      if (path.size() >= PATH_MAX) continue;  // no open by path reaches it
      std::string order = pending.order.substr(0, prefix_size);
      AppendIndex(order, index++);
      found.push_back({{std::move(path), 0, status.st_dev}, std::move(order), false});
      if (++taken == kMostChildrenAtOnce) {
        std::string rest = pending.order.substr(0, prefix_size);
        AppendIndex(rest, index);
        found.push_back(
            {{folder.path, record->d_off, folder.parent_device}, std::move(rest), true});
        break;
      }
    }
  }
  close(fd);
}

}  // namespace tressik
