#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "collect/walk_path.h"
#include "platform/posix/test_tree.h"

namespace tressik {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test_tree::MakeTempFolder(); }
  void TearDown() override { test_tree::RemoveTree(root_); }
  std::string root_;
};

TEST_F(PosixFileSystemTest, ReportsFoldersFilesAndWhatCannotBeExamined) {
  const std::string r = root_ + "/";
  test_tree::MakeFolder(r + "dir");
  test_tree::MakeFile(r + "file.txt");
  test_tree::MakeFile(r + "star*.txt");
  test_tree::MakeFile(r + "what?.txt");
  test_tree::MakeLink("dir", r + "dirlink");
  test_tree::MakeLink("file.txt", r + "filelink");
  test_tree::MakeLink("nowhere", r + "dangling");
  test_tree::MakeFifo(r + "fifo");
  const std::pair<std::string, PathStatus> cases[] = {
      {"", PathStatus::kFailed},
      {r + "missing", PathStatus::kFailed},
      {r + "star*.txt", PathStatus::kFailed},
      {r + "what?.txt", PathStatus::kFailed},
      {r + "*", PathStatus::kFailed},
      {r + "dangling", PathStatus::kFailed},
      {r + "dir", PathStatus::kFolder},
      {r + "dir/", PathStatus::kFolder},
      {r + "dirlink", PathStatus::kFolder},
      {root_ + "\\dir", PathStatus::kFolder},  // "\" from a command line is read as "/"
      {r + "file.txt", PathStatus::kFile},
      {r + "filelink", PathStatus::kFile},
      {r + "fifo", PathStatus::kFile},
      {"/dev/null", PathStatus::kFile},
      {"/", PathStatus::kFolder},
  };
  for (const auto& [path, status] : cases) EXPECT_EQ(QueryPathStatus(path), status) << path;
}

TEST_F(PosixFileSystemTest, ListsEveryEntryAndClosesEverySearch) {
  const int before = test_tree::OpenDescriptors();
  test_tree::MakeMixedTree(root_);
  ExtensionSet set;
  WalkPath(set, root_);
  std::string report;
  for (const std::string& extension : set) report += extension + "\n";
  EXPECT_EQ(report, test_tree::MixedTreeReport());
  EXPECT_EQ(test_tree::OpenDescriptors(), before);

  // A search that fails to start, or a pattern that is not one, leaves nothing open.
  FolderEntry entry;
  EXPECT_EQ(StartFolderSearch(root_ + "/missing\\*.*", entry), nullptr);
  EXPECT_EQ(StartFolderSearch(root_, entry), nullptr);
  EXPECT_EQ(test_tree::OpenDescriptors(), before);
}

TEST_F(PosixFileSystemTest, WalksTheSameFolderUnderTwoPathsButNotInsideItself) {
  const std::string r = root_ + "/";
  test_tree::MakeFolder(r + "a");
  test_tree::MakeFile(r + "a/plain");
  test_tree::MakeLink("a", r + "other.way");
  test_tree::MakeLink("..", r + "a/up.one");
  test_tree::MakeFolder(r + "a/b");
  test_tree::MakeLink("../..", r + "a/b/up.two");
  ExtensionSet set;
  WalkPath(set, root_);
  // "way\plain" through the second path; nothing through the links upwards.
  EXPECT_EQ(set, (ExtensionSet{"(null)", "way\\plain"}));
}

TEST_F(PosixFileSystemTest, WalksTreesDeeperThanThePathLimit) {
  test_tree::MakeDeepTree(root_, 300, "level_of_a_tree", "x.bottom");
  ExtensionSet set;
  WalkPath(set, root_);
  EXPECT_EQ(set, ExtensionSet{"bottom"});
}

}  // namespace
}  // namespace tressik
