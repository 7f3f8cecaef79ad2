// The walk's and the helpers' shares of the limit on descriptors.
#include "platform/posix/descriptor_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tressik {
namespace {

TEST(DescriptorLimitTest, HelpersOnlyWhereTheWalkKeepsItsWholeShareBesideThem) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  constexpr rlim_t kStandardStreams = 3;
  for (const rlim_t limit : {4, 5, 8, 16, 63, 64, 100, 1024}) {
    if (saved.rlim_max != RLIM_INFINITY && limit > saved.rlim_max) continue;
    struct rlimit lowered = saved;
    lowered.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const DescriptorShares shares = CurrentDescriptorShares();
    EXPECT_GE(shares.walk, 1u) << limit;
    // A helper holding a descriptor the walk needs would make it pass over a
    // folder; with helpers, both shares fit beside the standard streams.
    EXPECT_TRUE(shares.helpers == 0 || shares.walk + shares.helpers + kStandardStreams <= limit)
        << shares.walk << " for the walk and " << shares.helpers << " helpers under " << limit;
    EXPECT_TRUE(limit < 1024 || shares.helpers > 0) << "no helpers under " << limit;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

}  // namespace
}  // namespace tressik
