// The store of listings: what it hands over, what it drops, its bound.
#include "platform/posix/kept_listings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common/read_ahead_pool.h"

namespace tressik {
namespace {

std::string Order(std::uint32_t first, std::uint32_t second) {
  std::string order;
  AppendOrderIndex(order, first);
  AppendOrderIndex(order, second);
  return order;
}

FolderVersion Folder(std::uint64_t inode) { return {7, inode, 100, 200}; }

void Keep(KeptListings& kept, std::uint64_t inode, const std::string& order) {
  KeepListing(kept, Folder(inode), {"\x08name" + std::to_string(inode) + '\0', 0, order});
}

bool Take(KeptListings& kept, const FolderVersion& version) {
  KeptListing listing;
  return TakeListing(kept, version, listing) &&
         listing.entries == "\x08name" + std::to_string(version.inode) + '\0';
}

TEST(KeptListingsTest, HandsOverOnlyTheVersionReadAndDropsWhatTheWalkHasPassed) {
  KeptListings kept;
  Keep(kept, 1, Order(0, 1));
  Keep(kept, 2, Order(0, 2));
  Keep(kept, 3, Order(1, 0));
  Keep(kept, 4, Order(2, 0));
  Keep(kept, 5, Order(2, 1));
  EXPECT_FALSE(Take(kept, Folder(9))) << "never read";
  // The walk is at 3: 1 and 2 lie behind it.
  EXPECT_TRUE(Take(kept, Folder(3)));
  EXPECT_FALSE(Take(kept, Folder(3))) << "handed over once";
  EXPECT_FALSE(Take(kept, Folder(1)));
  EXPECT_FALSE(Take(kept, Folder(2)));
  // 4 has changed since it was read: the walk lists it itself.
  EXPECT_FALSE(Take(kept, {7, 4, 100, 201}));
  EXPECT_FALSE(Take(kept, Folder(4)));
  EXPECT_FALSE(Take(kept, {8, 5, 100, 200})) << "another device";
  EXPECT_TRUE(Take(kept, Folder(5)));
  EXPECT_EQ(kept.bytes, 0u);
  EXPECT_TRUE(kept.by_inode.empty());
  EXPECT_TRUE(kept.by_order.empty());
}

TEST(KeptListingsTest, KeepsNothingPastItsBound) {
  KeptListings kept;
  kept.most_bytes = 4096;
  std::uint64_t inode = 1;
  for (; kept.bytes + 512 < kept.most_bytes; ++inode) Keep(kept, inode, Order(0, inode));
  const std::size_t full = kept.bytes;
  KeepListing(kept, Folder(inode), {std::string(4096, 'x'), 0, Order(1, 0)});
  EXPECT_EQ(kept.bytes, full);
  EXPECT_FALSE(Take(kept, Folder(inode)));
  EXPECT_TRUE(Take(kept, Folder(1)));
  EXPECT_LT(kept.bytes, full);
}

// A helper that holds the store while it keeps a listing (or is put off by
// the scheduler meanwhile) never holds the walk up: the walk lists the
// folder itself.
TEST(KeptListingsTest, TheWalkNeverWaitsForAHelperKeepingAListing) {
  KeptListings kept;
  Keep(kept, 1, Order(0, 1));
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
