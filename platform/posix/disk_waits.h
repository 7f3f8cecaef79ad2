// Whether a walk waits on the disk, judged from its own listing calls, so
// that helpers start on a cold tree and never on a warm one.
#pragma once

namespace tressik {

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

}  // namespace tressik
