// The store of listings: what it hands over, what it drops, its bound.
#include "platform/posix/kept_listings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace tressik {
namespace {

FolderVersion Folder(std::uint64_t inode) { return {7, inode, 100, 200}; }

std::string EntriesOf(std::uint64_t inode) { return "\x08name" + std::to_string(inode) + '\0'; }

void Keep(KeptListings& kept, std::uint64_t inode) {
  KeepListing(kept, Folder(inode), {EntriesOf(inode), 0});
}

bool Take(KeptListings& kept, const FolderVersion& version) {
  KeptListing listing;
  return TakeListing(kept, version, listing) && listing.entries == EntriesOf(version.inode);
}

TEST(KeptListingsTest, HandsOverOnlyTheVersionReadAndOnlyOnce) {
  KeptListings kept;
  for (std::uint64_t inode = 1; inode <= 4; ++inode) Keep(kept, inode);
  EXPECT_FALSE(Take(kept, Folder(9))) << "never read";
  EXPECT_TRUE(Take(kept, Folder(1)));
  EXPECT_FALSE(Take(kept, Folder(1))) << "handed over once";
  // 2 has changed since it was read, in either time: the walk lists it
  // itself, and the old listing is gone.
  EXPECT_FALSE(Take(kept, {7, 2, 101, 200}));
  EXPECT_FALSE(Take(kept, Folder(2)));
  EXPECT_FALSE(Take(kept, {7, 3, 100, 201}));
  EXPECT_FALSE(Take(kept, {8, 4, 100, 200})) << "another device";
  EXPECT_TRUE(Take(kept, Folder(4)));
  EXPECT_EQ(kept.bytes, 0u);
  EXPECT_TRUE(kept.by_inode.empty());
}

TEST(KeptListingsTest, KeepsNothingPastItsBoundButWhatTheWalkHasPassedMakesRoom) {
  KeptListings kept;
  kept.most_bytes = 4096;
  std::uint64_t inode = 1;
  for (std::size_t before = 1; kept.bytes != before; ++inode) {
    before = kept.bytes;
    Keep(kept, inode);
  }
  EXPECT_FALSE(Take(kept, Folder(inode - 1))) << "the first that did not fit";
  // Still full after the walk has looked for a window of other folders: its
  // listings may yet be the walk's.
  for (std::uint64_t other = 1000; kept.lookups < kept.most_lookups_since_kept; ++other)
    Take(kept, Folder(other));
  Keep(kept, 500);
  EXPECT_FALSE(Take(kept, Folder(500)));
  // Past that, they are of folders the walk has passed (looked at once in
  // so many lookups, as it looks at every listing kept).
  for (std::uint64_t other = 2000; other < 2064; ++other) Take(kept, Folder(other));
  Keep(kept, 501);
  EXPECT_TRUE(Take(kept, Folder(501)));
  EXPECT_FALSE(Take(kept, Folder(1)));
  EXPECT_EQ(kept.bytes, 0u);
}

// A helper that holds the store while it keeps a listing (or is put off by
// the scheduler meanwhile) never holds the walk up: the walk lists the
// folder itself.
TEST(KeptListingsTest, TheWalkNeverWaitsForAHelperKeepingAListing) {
  KeptListings kept;
  Keep(kept, 1);
  std::promise<void> holding, done;
  std::thread helper([&] {
    std::lock_guard<std::mutex> lock(kept.mutex);
    holding.set_value();
    done.get_future().wait();
  });
  holding.get_future().wait();
  // A walk that waited would wait for good: the helper goes on only after.
  auto walk = std::async(std::launch::async, [&] { return Take(kept, Folder(1)); });
  const bool waited = walk.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
  done.set_value();
  EXPECT_FALSE(waited);
  EXPECT_FALSE(walk.get());
  helper.join();
  EXPECT_TRUE(Take(kept, Folder(1)));
}

}  // namespace
}  // namespace tressik
