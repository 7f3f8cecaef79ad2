// Read-ahead for a walk that waits on the disk: helper threads open and list
// the folders the walk will list next, a bounded number ahead of it and in its
// own depth-first order, so that its own calls find their inodes and listings
// in the kernel's caches. The helpers change nothing the walk sees: they keep
// their own set of folders, read into buffers of their own, and share with the
// walk only the queue of folders still to warm and a count of the folders the
// walk has listed.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/common/read_ahead_pool.h"
#include "platform/posix/folder_set.h"

namespace tressik {

// The folders the helpers of one walk have warmed, each warmed once.
struct WarmedFolders {
  std::mutex mutex;
  FolderSet folders;  // by device and inode; the helpers' own, never the walk's
};

// Opens the folder and reads its listing, which is all the warming there is,
// unless `warmed` has it already, or it lies, below another file system, on a
// kernel file system or one whose listings the kernel does not keep: such a
// folder is never opened for listing. The rest of a folder after the entry
// `after` comes from a listing of the helper's own, read from the start; a
// position `offset` is only ever one the helper's own listing gave. Leaves in
// `found` its subfolders, in the order the walk lists them, and the rest of
// the folder, when it has more subfolders than a helper takes at once. Ends
// early once `stopping` is set.
void WarmFolder(const FolderInWalkOrder& folder, WarmedFolders& warmed,
                std::vector<FolderInWalkOrder>& found, const std::atomic<bool>& stopping);

// The helper threads of one walk, started with the walk's open folders from
// the outermost to the innermost, each from where the walk goes on in it.
// The walk's thread is the only one that calls its members; the destructor
// stops the helpers and waits for them.
struct ReadAhead {
  ReadAhead(std::vector<FolderToWarm> seeds, std::size_t helpers);
  WarmedFolders warmed;
  ReadAheadPool pool;  // last: its helpers end before what they use
};

}  // namespace tressik
