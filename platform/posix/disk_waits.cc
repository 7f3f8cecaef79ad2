// Slow listing calls in which the walk's thread slept.
#include "platform/posix/disk_waits.h"

#include <sys/resource.h>

#include "platform/common/read_ahead_pool.h"

namespace tressik {
namespace {

// A cold listing call waits for the disk for tens of microseconds or more; a
// warm one takes a few.
constexpr long long kSlowListingNanoseconds = 40'000;

// Voluntary context switches: the thread went to sleep, as it does when it
// waits for the disk, and not when the scheduler gives its processor away.
long TimesThisThreadBlocked() {
  struct rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

}  // namespace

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

}  // namespace tressik
