// The walk's and the helpers' shares of the limit on descriptors.
#include "platform/posix/descriptor_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tressik {
namespace {

// The shares under a soft limit of `limit`, with the process's own limit
// back in place before anything is checked, so that a failing case leaves
// the tests that follow in the same process their descriptors.
bool SharesUnder(rlim_t limit, DescriptorShares& shares) {
  struct rlimit saved;
  if (getrlimit(RLIMIT_NOFILE, &saved) != 0) return false;
  if (saved.rlim_max != RLIM_INFINITY && limit > saved.rlim_max) return false;
  struct rlimit lowered = saved;
  lowered.rlim_cur = limit;
  if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) return false;
  shares = CurrentDescriptorShares();
  return setrlimit(RLIMIT_NOFILE, &saved) == 0;
}

TEST(DescriptorLimitTest, HelpersOnlyWhereTheWalkKeepsItsWholeShareBesideThem) {
  constexpr rlim_t kStandardStreams = 3;
  for (const rlim_t limit : {4, 5, 8, 16, 63, 64, 100, 1024}) {
    DescriptorShares shares;
    ASSERT_TRUE(SharesUnder(limit, shares)) << "cannot set a limit of " << limit;
    EXPECT_GE(shares.walk, 1u) << limit;
    // A helper holding a descriptor the walk needs would make it pass over a
    // folder; with helpers, both shares fit beside the standard streams.
    EXPECT_TRUE(shares.helpers == 0 || shares.walk + shares.helpers + kStandardStreams <= limit)
        << shares.walk << " for the walk and " << shares.helpers << " helpers under " << limit;
    EXPECT_TRUE(limit < 1024 || shares.helpers > 0) << "no helpers under " << limit;
  }
}

}  // namespace
}  // namespace tressik
