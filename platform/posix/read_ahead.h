// Read-ahead for a walk that waits on the disk: helper threads open and list
// the folders the walk will list next, a bounded number ahead of it and in its
// own depth-first order, so that its own calls find their inodes and listings
// in the kernel's caches. The helpers change nothing the walk sees: they keep
// their own set of folders, read into buffers of their own, and share with the
// walk only the queue of folders still to warm and a count of the folders the
// walk has listed.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/folder_ids.h"

namespace tressik {

enum class ReadAheadPolicy {
  kWhenSlow,  // once the walk's own listing calls show that it waits on the disk
  kAlways,    // from the first folder on
  kNever,
};

// The policy of the walks that start from now on. kWhenSlow unless changed;
// the tests set the others to compare walks with and without helpers.
void SetReadAheadPolicy(ReadAheadPolicy policy);
ReadAheadPolicy CurrentReadAheadPolicy();

// A folder for the helpers to warm: its path, and where in its listing to
// begin (0, or a position the listing itself gave).
struct FolderToWarm {
  std::string path;
  off_t offset = 0;
  dev_t parent_device = 0;  // a folder on another device may be on a kernel file system
};

// What one walk's listing calls have shown so far of waiting on the disk.
struct DiskWaitSigns {
  int weight = 0;        // of the recent calls that waited
  long blocks_seen = 0;  // times the walk's thread had blocked, when last asked
};

// Taken on the walk's thread as the walk begins.
DiskWaitSigns StartWatchingForDiskWaits();

// Whether the walk waits on the disk, after a listing call on its thread that
// took `nanoseconds`. A slow call counts only when the thread blocked in it
// (or since the last slow call): a call the scheduler merely delayed, on a
// busy machine, is not a wait on the disk.
bool ListingShowsDiskWait(long long nanoseconds, DiskWaitSigns& signs);

// The weighing itself: true once enough of the recent calls waited.
bool WeighListing(bool waited, int& weight);

// The helper threads of one walk. The walk's thread is the only one that
// calls its members; the destructor stops the helpers and waits for them.
class ReadAhead {
 public:
  // Starts the helpers with `seeds`, the walk's open folders from the
  // outermost to the innermost, each from where the walk goes on in it.
  // Starts none when the process has too few descriptors to spare.
  explicit ReadAhead(std::vector<FolderToWarm> seeds);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The walk has started listing another folder.
  void FolderListed();

 private:
  struct Pending {
    FolderToWarm folder;
    std::string order;  // its place in the walk's order; see AppendIndex
    bool rest = false;  // the rest of a folder begun already
  };
  static std::size_t BytesOf(const Pending& pending);
  static bool LaterInWalk(const Pending& a, const Pending& b);

  void RunHelper();
  bool TakeNext(std::vector<Pending>& found, Pending& folder);
  std::size_t Push(std::vector<Pending>& found);  // with the lock held
  bool FirstVisit(dev_t device, ino_t inode);
  void Warm(const Pending& pending, std::vector<char>& buffer, std::vector<Pending>& found);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Pending> pending_;  // a heap: the folder the walk reaches first on top
  std::size_t pending_bytes_ = 0;
  unsigned long long warmed_ = 0;      // folders the helpers have taken
  std::atomic<bool> stopping_{false};  // set under the lock; read without it in a long listing
  std::mutex seen_mutex_;
  FolderIds seen_;  // the helpers' own; never the walk's
  std::atomic<unsigned long long> walked_{0};
  std::atomic<int> helpers_waiting_{0};  // changed under the lock, read without it
  std::vector<std::thread> helpers_;
};

}  // namespace tressik
