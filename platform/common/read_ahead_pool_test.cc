// The pool with a recording stand-in for warming: a made-up tree in which
// every folder "p" has the subfolders "p/0" to "p/<fanout - 1>".
#include "platform/common/read_ahead_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tressik {
namespace {

using std::chrono::milliseconds;

struct Recording {
  std::size_t fanout = 3;
  std::size_t depth = 3;  // of the deepest folders, "" being 0
  std::mutex mutex;
  std::vector<std::string> warmed;

  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return warmed.size();
  }
};

FolderInWalkOrder Folder(const std::string& path, const std::string& order = "") {
  return {{path, {}, 0, 0}, order};
}

ReadAheadLimits OneHelper() {
  ReadAheadLimits limits;
  limits.helpers = 1;
  return limits;
}

FolderWarmer Recorder(Recording& recording) {
  return [&recording](const FolderInWalkOrder& folder, std::vector<FolderInWalkOrder>& found,
                      const std::atomic<bool>&) {
    {
      std::lock_guard<std::mutex> lock(recording.mutex);
      recording.warmed.push_back(folder.folder.path);
    }
    const std::size_t depth = folder.order.size() / kOrderIndexSize;
    if (depth >= recording.depth) return;
    for (std::uint32_t index = 0; index < recording.fanout; ++index) {
      std::string order = folder.order;
      AppendOrderIndex(order, index);
      found.push_back(Folder(folder.folder.path + "/" + std::to_string(index), order));
    }
  };
}

// Waits until `ready`, for at most five seconds.
template <typename Ready>
bool Await(Ready ready) {
  for (int wait = 0; wait < 500 && !ready(); ++wait) std::this_thread::sleep_for(milliseconds(10));
  return ready();
}

// Every folder of a tree, depth first, as a walk lists them.
void DepthFirst(const std::string& path, std::size_t depth, const Recording& shape,
                std::vector<std::string>& order) {
  order.push_back(path);
  if (depth == shape.depth) return;
  for (std::size_t index = 0; index < shape.fanout; ++index)
    DepthFirst(path + "/" + std::to_string(index), depth + 1, shape, order);
}

TEST(ReadAheadPoolTest, OneHelperWarmsInTheWalksOrder) {
  Recording recording;
  std::vector<std::string> expected;
  DepthFirst("top", 0, recording, expected);
  {
    ReadAheadPool pool({Folder("top")}, OneHelper(), Recorder(recording));
    ASSERT_TRUE(Await([&] { return recording.Count() == expected.size(); }));
  }
  EXPECT_EQ(recording.warmed, expected);
}

TEST(ReadAheadPoolTest, SeedsOfAWalkBegunAlreadyComeInnermostFirst) {
  // The walk is in a/b/c: c first, then the rest of b, then the rest of a.
  Recording recording;
  recording.depth = 0;
  {
    ReadAheadPool pool(
        InWalkOrder({Folder("a rest").folder, Folder("b rest").folder, Folder("c").folder}),
        OneHelper(), Recorder(recording));
    ASSERT_TRUE(Await([&] { return recording.Count() == 3; }));
  }
  EXPECT_EQ(recording.warmed, (std::vector<std::string>{"c", "b rest", "a rest"}));
}

TEST(ReadAheadPoolTest, StaysAWindowAheadOfTheWalk) {
  Recording recording;
  recording.depth = 6;  // far more folders than the window
  ReadAheadLimits limits;
  limits.helpers = 4;
  limits.window = 40;
  ReadAheadPool pool({Folder("top")}, limits, Recorder(recording));
  ASSERT_TRUE(Await([&] { return recording.Count() == 40; }));
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(recording.Count(), 40u) << "no helper runs past the window";
  for (int walked = 0; walked < 10; ++walked) pool.FolderListed();
  EXPECT_TRUE(Await([&] { return recording.Count() == 50; }));
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(recording.Count(), 50u);
}

TEST(ReadAheadPoolTest, LeavesWhatDoesNotFitTheQueueToTheWalk) {
  Recording recording;
  recording.fanout = 1000;
  recording.depth = 1;
  ReadAheadLimits limits;
  limits.helpers = 1;
  limits.most_queued_bytes = 20 * 1024;  // room for some of the 1000 subfolders
  {
    ReadAheadPool pool({Folder("top")}, limits, Recorder(recording));
    // Until the helper has warmed all it will.
    std::size_t last = 0;
    for (int wait = 0; wait < 50 && (last == 0 || recording.Count() != last); ++wait) {
      last = recording.Count();
      std::this_thread::sleep_for(milliseconds(100));
    }
  }
  ASSERT_GT(recording.warmed.size(), 10u);
  EXPECT_LT(recording.warmed.size(), 1000u);
  // Those it kept are the first the walk reaches.
  for (std::size_t at = 1; at < recording.warmed.size(); ++at)
    EXPECT_EQ(recording.warmed[at], "top/" + std::to_string(at - 1));
}

TEST(ReadAheadPoolTest, TellsAHelperInTheMiddleOfAFolderToStop) {
  std::atomic<bool> in_folder{false}, saw_stop{false};
  auto pool = std::make_unique<ReadAheadPool>(
      std::vector<FolderInWalkOrder>{Folder("endless")}, OneHelper(),
      [&](const FolderInWalkOrder&, std::vector<FolderInWalkOrder>&,
          const std::atomic<bool>& stopping) {
        in_folder = true;
        // A listing that would go on for ten seconds unless told to stop.
        for (int entry = 0; entry < 10000 && !stopping.load(); ++entry)
          std::this_thread::sleep_for(milliseconds(1));
        saw_stop = stopping.load();
      });
  ASSERT_TRUE(Await([&] { return in_folder.load(); }));
  pool.reset();
  EXPECT_TRUE(saw_stop);
}

TEST(ReadAheadPoolTest, StartsOnlyWhenListingWaitsOnTheDisk) {
  // Calls that waited (true) or did not, repeated: after how many calls the
  // helpers start, 0 for never.
  const auto calls_to_start = [](const std::vector<bool>& pattern) {
    int weight = 0;
    for (int call = 0; call < 100000; ++call)
      if (WeighListing(pattern[call % pattern.size()], weight)) return call + 1;
    return 0;
  };
  EXPECT_EQ(calls_to_start({false}), 0);
  EXPECT_EQ(calls_to_start({true, false, false}), 0);
  EXPECT_EQ(calls_to_start({true, false, false, false, false}), 0);
  const int cold = calls_to_start({true});
  EXPECT_GT(cold, 1);
  EXPECT_LE(cold, 20);
  const int mostly_cold = calls_to_start({true, true, false});
  EXPECT_GT(mostly_cold, 0);
  EXPECT_LE(mostly_cold, 100);
}

}  // namespace
}  // namespace tressik
