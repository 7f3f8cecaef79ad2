// Walks with and without helpers, and a helper's warming of one folder.
#include "platform/posix/read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/posix/disk_waits.h"
#include "platform/posix/folder_reader.h"
#include "platform/posix/testing/test_tree.h"

// Every listing call of the programs' code in this test binary comes here,
// so that a test can count those of its own thread, which is the walk's.
thread_local int listing_calls = 0;

extern "C" ssize_t getdents64(int fd, void* buffer, size_t length) noexcept {
  ++listing_calls;
  return syscall(SYS_getdents64, fd, buffer, length);
}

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

// The whole listing of `folder` as the walk's own reader reads it, in the
// form a helper keeps it in, and how many of its entries need the folder's
// descriptor.
std::pair<std::string, std::size_t> WalksOwnListing(const std::string& folder) {
  FolderReader reader;
  reader.fd = OpenFolderAt(AT_FDCWD, folder.c_str());
  GiveUpDescriptor(reader);  // reads all of it into memory, nothing delivered yet
  return {reader.rest, reader.rest_needing_descriptor};
}

std::vector<std::string> Delivered(FolderReader& reader) {
  std::vector<std::string> names;
  FolderEntry entry;
  while (ReadNextEntry(reader, entry)) names.push_back(entry.name);
  return names;
}

FolderVersion VersionOfPath(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return VersionOf(status);
}

// Folders of every size a helper lists whole, on ext4 (or whatever /tmp is)
// and on tmpfs, each in its own order: the listing handed over is the one the
// walk would read, byte for byte and entry for entry, and is handed over
// once, and only while the folder is unchanged.
TEST_F(ReadAheadTest, AListingHandedOverIsTheWalksOwnInOrder) {
  for (const std::string& place : {root_, test_tree::TmpfsOrTmp()}) {
    const std::string root = test_tree::MakeTempFolder(place);
    MakeBusyTree(root);
    // Thousands of entries: many listing calls, the walk's and a helper's
    // buffers of different sizes.
    for (int file = 0; file < 3000; ++file)
      test_tree::MakeFile(root + "/My.Docs/file" + std::to_string(file) + ".x" +
                          std::string(file % 40, 'n'));
    // More subfolders than a helper takes at once: it lists them in parts.
    test_tree::MakeFolder(root + "/many");
    for (int folder = 0; folder < 100; ++folder)
      test_tree::MakeFolder(root + "/many/f" + std::to_string(folder));
    // A listing of more than 256 KiB, which a helper does not keep.
    test_tree::MakeFolder(root + "/huge");
    for (int file = 0; file < 13000; ++file)
      test_tree::MakeFile(root + "/huge/a_file_named_" + std::to_string(100000 + file));
    for (const std::string& folder : {root, root + "/My.Docs", root + "/empty", root + "/wide3",
                                      root + "/many", root + "/huge"}) {
      SCOPED_TRACE(folder);
      WarmedFolders warmed;
      std::vector<FolderInWalkOrder> found;
      const std::atomic<bool> going_on{false};
      WarmFolder(InWalkOrder({{folder, {}, 0, 0}})[0], warmed, found, going_on);
      KeptListing listing;
      const bool handed_over = TakeListing(warmed.listings, VersionOfPath(folder), listing);
      if (folder == root + "/many" && !handed_over) continue;  // the walk lists it itself
      EXPECT_EQ(handed_over, folder != root + "/huge");
      if (!handed_over) continue;
      const auto [entries, needing_descriptor] = WalksOwnListing(folder);
      EXPECT_EQ(listing.entries, entries);
      EXPECT_EQ(listing.needing_descriptor, needing_descriptor);

      FolderReader own, handed;
      own.fd = OpenFolderAt(AT_FDCWD, folder.c_str());
      ReadFromListing(handed, std::move(listing.entries), listing.needing_descriptor);
      EXPECT_EQ(Delivered(handed), Delivered(own));
      close(own.fd);
      EXPECT_FALSE(MayNeedDescriptor(handed)) << "every entry that needed it delivered";
      KeptListing again;
      EXPECT_FALSE(TakeListing(warmed.listings, VersionOfPath(folder), again)) << "only once";
    }
    // A folder changed after a helper listed it is listed again by the walk.
    WarmedFolders warmed;
    std::vector<FolderInWalkOrder> found;
    const std::atomic<bool> going_on{false};
    WarmFolder(InWalkOrder({{root + "/wide5", {}, 0, 0}})[0], warmed, found, going_on);
    test_tree::MakeFile(root + "/wide5/new.file");
    KeptListing listing;
    EXPECT_FALSE(TakeListing(warmed.listings, VersionOfPath(root + "/wide5"), listing));
    test_tree::RemoveTree(root);
  }
}

// With its helpers ahead of it, a walk takes their listings instead of
// listing the folders again.
TEST_F(ReadAheadTest, AWalkBehindItsHelpersTakesTheirListings) {
  MakeBusyTree(root_);
  const auto walks_listing_calls = [this](ReadAheadPolicy policy) {
    const int before = listing_calls;
    // A walk slower than its helpers, which are then ahead of it everywhere.
    testing::WalkWithSettings(root_, {policy, 0},
                              [] { std::this_thread::sleep_for(std::chrono::microseconds(100)); });
    return listing_calls - before;
  };
  const int alone = walks_listing_calls(ReadAheadPolicy::kNever);
  EXPECT_LT(walks_listing_calls(ReadAheadPolicy::kAlways), alone / 2) << "of " << alone;
}

// A helper that has opened a folder but not listed it holds nothing the walk
// waits for: the walk takes no listing and lists the folder itself.
TEST_F(ReadAheadTest, AHelperThatHasNotListedAFolderNeverMakesTheWalkWait) {
  MakeBusyTree(root_);
  WarmedFolders warmed;
  std::vector<FolderInWalkOrder> found;
  const std::atomic<bool> going_on{false};
  // The helper stops short of the listing, where it asks whether the folder
  // is warmed already.
  std::unique_lock<std::mutex> helper_held(warmed.mutex);
  std::thread helper([&] {
    WarmFolder(InWalkOrder({{root_, {}, 0, 0}})[0], warmed, found, going_on);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  KeptListing listing;
  EXPECT_FALSE(TakeListing(warmed.listings, VersionOfPath(root_), listing));
  helper_held.unlock();
  helper.join();
  EXPECT_FALSE(found.empty());
  EXPECT_TRUE(TakeListing(warmed.listings, VersionOfPath(root_), listing));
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
