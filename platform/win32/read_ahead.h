// Read-ahead for a walk that waits on the disk: helper threads list the
// folders the walk will list next, a bounded number ahead of it and in its own
// depth-first order, with the listing the walk uses, and throw what they read
// away; the walk's own searches then find the folders in the system's
// caches. The helpers share with the walk only the queue of folders still to
// warm and a count of the folders the walk has listed. They do not follow
// links, which the walk checks before it follows them, but do enter other
// reparse points (a cloud file's placeholder folder) as the walk does. They
// stop when the walk's searches do not get faster, and do not start under
// Wine, which lists one folder of a process at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/common/read_ahead_pool.h"
#include "platform/common/walk_settings.h"

namespace tressik {

// What one walk keeps for its read-ahead; the search of the named folder owns
// it, and its helpers end with it.
struct WalkWarming {
  explicit WalkWarming(ReadAheadPolicy policy);
  ~WalkWarming();
  ReadAheadPolicy policy;
  int weight = 0;                     // of the recent listing calls that waited
  double average_nanoseconds = 0;     // of the recent listing calls
  double average_before_helpers = 0;  // when the helpers started
  int listed_with_helpers = 0;
  std::unique_ptr<ReadAheadPool> helpers;
};

// After a listing call of the walk that took `nanoseconds`: true when the
// helpers are to start now; running helpers learn that the walk went on,
// and stop for good when they have not made its calls faster.
bool NoteListing(WalkWarming& warming, long long nanoseconds);

// Starts the helpers with the walk's open folders, outermost first, each
// after the entry the walk is in, and the folder it has just begun. Paths and
// names are in UTF-8, which holds every name whatever the code page.
void StartReadAhead(WalkWarming& warming, std::vector<FolderToWarm> folders);

// Lists the folder, which is all the warming there is, and leaves its
// subfolders in `found`, in the order the walk lists them.
void WarmFolder(const FolderInWalkOrder& folder, std::vector<FolderInWalkOrder>& found,
                const std::atomic<bool>& stopping);

}  // namespace tressik
