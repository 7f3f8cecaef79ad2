// Status queries and folder searches on a real file system.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "collect/walk_path.h"
#include "platform/posix/testing/test_tree.h"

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
  test_tree::MakeFile(r + "a>b<c\"d.txt");
  test_tree::MakeLink("dir", r + "dirlink");
  test_tree::MakeLink("file.txt", r + "filelink");
  test_tree::MakeLink("nowhere", r + "dangling");
  test_tree::MakeFifo(r + "fifo");
  const std::pair<std::string, PathStatus> cases[] = {
      {r + "a>b<c\"d.txt", PathStatus::kFile},  // wildcards only to Windows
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
  for (const auto& [path, status] : cases)
    EXPECT_EQ(QueryPathStatus(path, nullptr), status) << path;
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
  EXPECT_EQ(StartFolderSearch(root_ + "/missing\\*.*", entry, nullptr), nullptr);
  EXPECT_EQ(StartFolderSearch(root_, entry, nullptr), nullptr);
  EXPECT_EQ(test_tree::OpenDescriptors(), before);
}

TEST_F(PosixFileSystemTest, ReportsEntriesAsFoundInTheirOpenParent) {
  const std::string r = root_ + "/";
  test_tree::MakeFolder(r + "dir");
  test_tree::MakeFile(r + "file.txt");
  test_tree::MakeFile(r + "star*.txt");
  test_tree::MakeFile(r + "back\\slash");  // one name, not a path
  test_tree::MakeLink("dir", r + "dirlink");
  test_tree::MakeLink("file.txt", r + "filelink");
  test_tree::MakeLink("nowhere", r + "dangling");
  test_tree::MakeFifo(r + "fifo");
  const std::map<std::string, PathStatus> expected = {
      {".", PathStatus::kFolder},         {"..", PathStatus::kFolder},
      {"dir", PathStatus::kFolder},       {"file.txt", PathStatus::kFile},
      {"star*.txt", PathStatus::kFailed}, {"back\\slash", PathStatus::kFile},
      {"dirlink", PathStatus::kFolder},   {"filelink", PathStatus::kFile},
      {"dangling", PathStatus::kFailed},  {"fifo", PathStatus::kFile},
  };
  const std::string folder = root_ + "\\sub.folder\\..";  // any spelling the walker may have
  test_tree::MakeFolder(r + "sub.folder");
  FolderEntry entry;
  FolderSearch* search = StartFolderSearch(folder + "\\*.*", entry, nullptr);
  ASSERT_NE(search, nullptr);
  std::map<std::string, PathStatus> found;
  do {
    found[entry.name] = QueryPathStatus(folder + "\\" + entry.name, search);
  } while (ContinueFolderSearch(*search, entry));
  CloseFolderSearch(search);
  found.erase("sub.folder");
  EXPECT_EQ(found, expected);
}

TEST_F(PosixFileSystemTest, ListsEachFolderOnceHoweverItIsReached) {
  const std::string r = root_ + "/";
  // A folder behind two links, and reachable on no other path.
  test_tree::MakeFolder(r + "wild*");
  test_tree::MakeFolder(r + "wild*/target");
  test_tree::MakeFile(r + "wild*/target/plain");
  test_tree::MakeLink("wild*/target", r + "one.first");
  test_tree::MakeLink("wild*/target", r + "two.second");
  // Links up to the folder itself and to the named folder.
  test_tree::MakeLink(".", r + "wild*/target/up.self");
  test_tree::MakeLink("../..", r + "wild*/target/up.top");
  ExtensionSet set;
  WalkPath(set, root_);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.count("first\\plain") == 1 || set.count("second\\plain") == 1);

  // Each named path is a walk of its own.
  set.clear();
  WalkPath(set, r + "one.first");
  WalkPath(set, r + "two.second");
  EXPECT_EQ(set, (ExtensionSet{"first\\plain", "second\\plain"}));
}

TEST_F(PosixFileSystemTest, EndsAtOnceInAWebOfLinks) {
  // Twenty folders, each with two links to the next: a million paths to the
  // last one, and a new extension on each path below the dotted names.
  constexpr int kLevels = 20;
  ExtensionSet expected;
  for (int level = 0; level <= kLevels; ++level) {
    const std::string folder = root_ + "/f" + std::to_string(level);
    test_tree::MakeFolder(folder);
    test_tree::MakeFile(folder + "/z.level" + std::to_string(level));
    expected.insert("level" + std::to_string(level));
    if (level == kLevels) continue;
    const std::string next = "../f" + std::to_string(level + 1);
    test_tree::MakeLink(next, folder + "/a.x");
    test_tree::MakeLink(next, folder + "/b.y");
  }
  ExtensionSet set;
  WalkPath(set, root_ + "/f0");
  EXPECT_EQ(set, expected);
}

TEST_F(PosixFileSystemTest, WalksATreeThatChangesUnderIt) {
  const std::string r = root_ + "/";
  for (const char* folder : {"a.one", "b.two", "b.two/in.side"}) {
    test_tree::MakeFolder(r + folder);
    test_tree::MakeFile(r + folder + "/f.x");
  }
  // Deeper than the descriptors a walk holds, so folders are opened again on
  // the way back up while their names change.
  test_tree::MakeDeepTree(r + "a.one", 150, "d", "g.y");
  const std::string paths[][2] = {
      {r + "a.one", r + "c.three"},
      {r + "b.two/in.side", r + "a.one/in.side"},
      {r + "a.one/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/"
           "d/d/d",
       r + "a.one/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/"
           "d/d/e"},
  };
  const std::string made = r + "new.four", made_file = made + "/h.z";
  const int before = test_tree::OpenDescriptors();
  const pid_t mutator = fork();
  ASSERT_GE(mutator, 0);
  if (mutator == 0) {
    // Only system calls here: the child of a test process.
    for (;;) {
      for (const auto& pair : paths) rename(pair[0].c_str(), pair[1].c_str());
      mkdir(made.c_str(), 0755);
      close(open(made_file.c_str(), O_CREAT | O_WRONLY, 0644));
      for (const auto& pair : paths) rename(pair[1].c_str(), pair[0].c_str());
      unlink(made_file.c_str());
      rmdir(made.c_str());
    }
  }
  const ExtensionSet possible = {"x", "y", "z"};
  for (int walk = 0; walk < 20; ++walk) {
    ExtensionSet set;
    WalkPath(set, root_);
    for (const std::string& extension : set) EXPECT_EQ(possible.count(extension), 1u) << extension;
  }
  kill(mutator, SIGKILL);
  waitpid(mutator, nullptr, 0);
  EXPECT_EQ(test_tree::OpenDescriptors(), before);
}

TEST_F(PosixFileSystemTest, WalksTreesDeeperThanThePathLimit) {
  test_tree::MakeDeepTree(root_, 300, "level_of_a_tree", "x.bottom");
  ExtensionSet set;
  WalkPath(set, root_);
  EXPECT_EQ(set, ExtensionSet{"bottom"});
}

}  // namespace
}  // namespace tressik
