#include "platform/posix/read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
// rest for later, so the stack grows with the depth of the tree only.
constexpr std::size_t kMostChildrenAtOnce = 64;
// The paths on the stack together; past it, a folder's subfolders are left
// to the walk alone.
constexpr std::size_t kMostPendingBytes = 2 * 1024 * 1024;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A cold listing call waits for the disk for tens of microseconds or more; a
// warm one takes a few. Each slow call counts two, each fast one takes one
// off, so a scattered slow call on a busy machine does not start helpers, and
// a cold tree starts them within a few dozen folders.
constexpr long long kSlowListingNanoseconds = 40'000;
constexpr int kSlowCallsToStart = 24;

std::atomic<ReadAheadPolicy> policy{ReadAheadPolicy::kWhenSlow};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Names the walk does not look at, and so does not descend into.
bool HoldsWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

std::size_t BytesOf(const FolderToWarm& folder) { return sizeof folder + folder.path.capacity(); }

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

void SetReadAheadPolicy(ReadAheadPolicy new_policy) { policy.store(new_policy); }

ReadAheadPolicy CurrentReadAheadPolicy() { return policy.load(); }

bool ListingShowsDiskWait(long long nanoseconds, int& slow_calls) {
  if (nanoseconds >= kSlowListingNanoseconds)
    slow_calls += 2;
  else if (slow_calls > 0)
    --slow_calls;
  return slow_calls >= kSlowCallsToStart;
}

ReadAhead::ReadAhead(std::vector<FolderToWarm> seeds) : pending_(std::move(seeds)) {
  for (const FolderToWarm& seed : pending_) pending_bytes_ += BytesOf(seed);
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
  FolderToWarm folder;
  while (TakeNext(folder)) Warm(folder, buffer);
}

// Waits for a folder within the window, or for the end: then false.
bool ReadAhead::TakeNext(FolderToWarm& folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return false;
    const bool within_window = warmed_ < walked_.load(std::memory_order_relaxed) + kWindow;
    if (!pending_.empty() && within_window) break;
    helpers_waiting_.fetch_add(1, std::memory_order_relaxed);
    // The timeout is a backstop: no wake is ever needed to end the wait.
    wake_.wait_for(lock, std::chrono::milliseconds(5));
    helpers_waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  folder = std::move(pending_.back());
  pending_.pop_back();
  pending_bytes_ -= BytesOf(folder);
  ++warmed_;
  return true;
}

bool ReadAhead::FirstVisit(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(seen_mutex_);
  return InsertFolderId(seen_, device, inode);
}

// Opens the folder and reads its listing, which is all the warming there is,
// and puts the subfolders it lists on the stack for the other helpers.
void ReadAhead::Warm(const FolderToWarm& folder, std::vector<char>& buffer) {
  const int fd = open(folder.path.c_str(), kOpenFolderFlags);
  if (fd < 0) return;
  struct stat status;
  const bool admitted = fstat(fd, &status) == 0 &&
                        (status.st_dev == folder.parent_device || !IsOnKernelFileSystem(fd)) &&
                        (folder.offset != 0 || FirstVisit(status.st_dev, status.st_ino)) &&
                        (folder.offset == 0 || lseek(fd, folder.offset, SEEK_SET) >= 0);
  std::vector<FolderToWarm> children;
  FolderToWarm continuation;
  bool more = false;
  ssize_t got = 0;
  while (admitted && !more && (got = getdents64(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += record->d_reclen;
      if (IsDotOrDotDot(record->d_name) || HoldsWildcard(record->d_name) ||
          !IsFolderEntry(fd, *record))
        continue;
      std::string path = folder.path + "/" + record->d_name;
      if (path.size() >= PATH_MAX) continue;  // no open by path reaches it
      children.push_back({std::move(path), 0, status.st_dev});
      if (children.size() == kMostChildrenAtOnce) {
        continuation = {folder.path, record->d_off, folder.parent_device};
        more = true;
        break;
      }
    }
  }
  close(fd);
  if (!children.empty()) Push(more ? &continuation : nullptr, children);
}

// The rest of the folder goes below its subfolders, and the subfolders in
// reverse, so that helpers take them in the order the walk lists them.
void ReadAhead::Push(FolderToWarm* continuation, std::vector<FolderToWarm>& children) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (continuation != nullptr) {
    pending_bytes_ += BytesOf(*continuation);
    pending_.push_back(std::move(*continuation));
  }
  std::size_t fitting = 0;
  std::size_t bytes = pending_bytes_;
  for (; fitting < children.size() && bytes + BytesOf(children[fitting]) <= kMostPendingBytes;
       ++fitting)
    bytes += BytesOf(children[fitting]);
  pending_bytes_ = bytes;
  for (std::size_t i = fitting; i-- > 0;) pending_.push_back(std::move(children[i]));
  const int waiting = helpers_waiting_.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < fitting && static_cast<int>(i) < waiting; ++i) wake_.notify_one();
}

}  // namespace tressik
