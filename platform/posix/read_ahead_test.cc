// Walks with and without helpers, and a helper's warming of one folder.
#include "platform/posix/read_ahead.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/posix/disk_waits.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

// A tree with many folders, links across it and up it, so that the helpers
// run well ahead of the walk and meet everything the walk passes over.
void MakeBusyTree(const std::string& root) {
  test_tree::MakeMixedTree(root);
  for (int a = 0; a < 12; ++a) {
    const std::string top = root + "/wide" + std::to_string(a);
    test_tree::MakeFolder(top);
    for (int b = 0; b < 12; ++b) {
      const std::string folder = top + "/sub" + std::to_string(b);
      test_tree::MakeFolder(folder);
      test_tree::MakeFile(folder + "/f.e" + std::to_string(a) + "_" + std::to_string(b));
      if (b % 5 == 0)
        test_tree::MakeLink("../../wide" + std::to_string((a + 1) % 12), folder + "/next");
    }
  }
}

std::string Report(const std::string& root, ReadAheadPolicy policy) {
  const ExtensionSet set = testing::WalkWithSettings(root, {policy, 0});
  std::string report;
  for (const std::string& extension : set) report += extension + "\n";
  return report;
}

class ReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_tree::MakeTempFolder();
    // A sanitizer starts a thread of its own with the first one the program
    // starts; let that happen before threads are counted.
    std::thread([] {}).join();
  }
  void TearDown() override { test_tree::RemoveTree(root_); }
  std::string root_;
};

TEST_F(ReadAheadTest, WalksGiveTheSameReportWithAndWithoutHelpers) {
  MakeBusyTree(root_);
  const std::string without = Report(root_, ReadAheadPolicy::kNever);
  const int threads = test_tree::RunningThreads();
  const int descriptors = test_tree::OpenDescriptors();
  for (int run = 0; run < 5; ++run) {
    EXPECT_EQ(Report(root_, ReadAheadPolicy::kAlways), without);
    // The walk has ended, and its helpers with it, before any report is made.
    EXPECT_EQ(test_tree::RunningThreads(), threads);
    EXPECT_EQ(test_tree::OpenDescriptors(), descriptors);
  }
  EXPECT_EQ(Report(root_ + "/linked.dir", ReadAheadPolicy::kAlways), "dir\\README\n");
}

TEST_F(ReadAheadTest, WalksWithFewDescriptorsToSpare) {
  MakeBusyTree(root_);
  const std::string without = Report(root_, ReadAheadPolicy::kNever);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The test's own descriptors, the walk's four and the helpers' four.
  struct rlimit tight = saved;
  tight.rlim_cur = test_tree::OpenDescriptors() + 16;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const std::string with = Report(root_, ReadAheadPolicy::kAlways);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(with, without);
}

// Folders made and removed all the while: the helpers meet folders that are
// gone by the time they open them, and the walk, whatever it meets of them,
// finds everything that stays.
TEST_F(ReadAheadTest, FoldersChangingUnderTheHelpersChangeNothingElse) {
  MakeBusyTree(root_);
  const std::string churn = root_ + "/churn";
  test_tree::MakeFolder(churn);
  const std::string steady = Report(root_, ReadAheadPolicy::kNever);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int round = 0; !done.load(); ++round) {
      const std::string folder = churn + "/c" + std::to_string(round % 8);
      test_tree::RemoveTree(folder);
      mkdir(folder.c_str(), 0755);
      mkdir((folder + "/inner").c_str(), 0755);
      test_tree::MakeFile(folder + "/inner/x.churn");
    }
  });
  for (int run = 0; run < 20; ++run) {
    std::string report = Report(root_, ReadAheadPolicy::kAlways);
    const std::size_t at = report.find("churn\n");
    if (at != std::string::npos) report.erase(at, 6);
    EXPECT_EQ(report, steady);
  }
  done = true;
  changer.join();
}

TEST_F(ReadAheadTest, HelpersEndAtOnceWhateverTheyAreGiven) {
  MakeBusyTree(root_);
  const int descriptors = test_tree::OpenDescriptors();
  const int threads = test_tree::RunningThreads();
  const std::string r = root_ + "/";
  {
    // What is not a folder is never opened: a fifo would block a plain open.
    ReadAhead read_ahead({{r + "missing", {}, 0, 0},
                          {r + "fifo.pipe", {}, 0, 0},
                          {r + "lower.txt", {}, 0, 0},
                          {r + "dangling.dang", {}, 0, 0},
                          {root_, {}, 1234567, 0},  // a position no listing gave
                          {root_, {}, 0, 0}},
                         16);
    for (int i = 0; i < 100; ++i) read_ahead.pool.FolderListed();
  }
  EXPECT_EQ(test_tree::RunningThreads(), threads);
  EXPECT_EQ(test_tree::OpenDescriptors(), descriptors);
  {
    // The tree goes away while the helpers are in it.
    ReadAhead read_ahead({{root_, {}, 0, 0}}, 16);
    test_tree::RemoveTree(root_);
    test_tree::MakeFolder(root_);
  }
  EXPECT_EQ(test_tree::RunningThreads(), threads);
  EXPECT_EQ(test_tree::OpenDescriptors(), descriptors);
}

// What a helper finds in one folder: each folder once, and nothing once the
// walk has ended.
TEST_F(ReadAheadTest, WarmsEachFolderOnceAndStopsWhenTold) {
  MakeBusyTree(root_);
  const FolderInWalkOrder top = InWalkOrder({{root_, {}, 0, 0}})[0];
  const std::atomic<bool> going_on{false}, stopping{true};
  std::vector<FolderInWalkOrder> found;
  {
    WarmedFolders warmed;
    WarmFolder(top, warmed, found, going_on);
    // wide0 to wide11, My.Docs, linked.dir, empty, cycle, locked and deep;
    // not wild*, which the walk passes over.
    EXPECT_EQ(found.size(), 18u);
    found.clear();
    WarmFolder(top, warmed, found, going_on);
    EXPECT_TRUE(found.empty()) << "a folder warmed once is not warmed again";
  }
  WarmedFolders warmed;
  WarmFolder(top, warmed, found, stopping);
  EXPECT_TRUE(found.empty()) << "a helper told to stop lists nothing";
}

TEST(DiskWaitsTest, AFastCallOrOneWithoutSleepingIsNoWait) {
  DiskWaitSigns signs = StartWatchingForDiskWaits();
  for (int call = 0; call < 1000; ++call) {
    EXPECT_FALSE(ListingShowsDiskWait(1'000, signs));
    EXPECT_FALSE(ListingShowsDiskWait(10'000'000, signs));
  }
}

TEST(DiskWaitsTest, SlowCallsInWhichTheThreadSleptAreWaitsAfterADozenOrSo) {
  DiskWaitSigns signs = StartWatchingForDiskWaits();
  int calls = 0;
  bool waits = false;
  while (!waits && calls < 100) {
    usleep(100);  // the thread sleeps, as in a call that waits for the disk
    waits = ListingShowsDiskWait(10'000'000, signs);
    ++calls;
  }
  EXPECT_TRUE(waits);
  EXPECT_GE(calls, 10);
  EXPECT_LE(calls, 20);
  // Fast calls in between take the weight down again.
  for (int call = 0; call < 30; ++call) ListingShowsDiskWait(1'000, signs);
  usleep(100);
  EXPECT_FALSE(ListingShowsDiskWait(10'000'000, signs));
}

}  // namespace
}  // namespace tressik
