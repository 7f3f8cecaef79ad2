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
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/folder_ids.h"
#include "platform/read_ahead_pool.h"

namespace tressik {

// A folder for the helpers to warm: its path, and where in its listing to
// begin: 0, or, for the rest of a folder begun already, a position the
// listing itself gave.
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

std::size_t BytesOf(const FolderToWarm& folder);

// The helper threads of one walk. The walk's thread is the only one that
// calls its members; the destructor stops the helpers and waits for them.
class ReadAhead {
 public:
  // Starts the helpers with `seeds`, the walk's open folders from the
  // outermost to the innermost, each from where the walk goes on in it.
  // Starts none when the process has too few descriptors to spare.
  explicit ReadAhead(std::vector<FolderToWarm> seeds);

  // The walk has begun listing another folder.
  void FolderListed() { pool_.FolderListed(); }

 private:
  using Pool = ReadAheadPool<FolderToWarm>;
  bool FirstVisit(dev_t device, ino_t inode);
  void Warm(const Pool::Entry& entry, std::vector<Pool::Entry>& found,
            const std::atomic<bool>& stopping);

  std::mutex seen_mutex_;
  FolderIds seen_;  // the helpers' own; never the walk's
  Pool pool_;       // last: its helpers end before what they use
};

}  // namespace tressik
