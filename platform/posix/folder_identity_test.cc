// How a walk knows a folder again: by place, by inode number, by its looks.
#include "platform/posix/folder_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/posix/folder_reader.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

struct OpenFolder {
  explicit OpenFolder(const std::string& path) : fd(OpenFolderAt(AT_FDCWD, path.c_str())) {
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(fstat(fd, &status), 0) << path;
  }
  ~OpenFolder() { close(fd); }
  FolderId IdBy(bool by_place) const { return IdentifyFolder(fd, status, by_place); }
  int fd;
  struct stat status {};
};

TEST(FolderIdentityTest, KnowsAFolderByPlaceOrByInodeNumber) {
  const std::string root = test_tree::MakeTempFolder();
  test_tree::MakeFolder(root + "/ab");
  test_tree::MakeFolder(root + "/ac");
  test_tree::MakeLink("ab", root + "/link");
  const struct {
    const char* what;
    std::string one, other;
    bool by_place, same;
  } cases[] = {
      {"siblings alike in all but their last byte", root + "/ab", root + "/ac", true, false},
      {"the same siblings by inode", root + "/ab", root + "/ac", false, false},
      {"one folder by path and through a link", root + "/ab", root + "/link", true, true},
      {"the same by inode", root + "/ab", root + "/link", false, true},
      {"one folder by two spellings of its path", root + "/ab", root + "/./ab/", true, true},
  };
  for (const auto& c : cases) {
    const OpenFolder one(c.one), other(c.other);
    EXPECT_EQ(one.IdBy(c.by_place) == other.IdBy(c.by_place), c.same) << c.what;
    EXPECT_EQ(one.IdBy(c.by_place).device, one.status.st_dev) << c.what;
  }
  // Where the place is not used, or cannot be read, the key is the inode.
  const OpenFolder folder(root + "/ab");
  EXPECT_EQ(folder.IdBy(false).key, folder.status.st_ino);
  EXPECT_NE(folder.IdBy(true).key, folder.status.st_ino);
  struct stat not_open = folder.status;
  EXPECT_EQ(IdentifyFolder(-1, not_open, true).key, folder.status.st_ino);
  test_tree::RemoveTree(root);
}

TEST(FolderIdentityTest, LooksStayWithTheFolderAndChangeWithIt) {
  const std::string root = test_tree::MakeTempFolder();
  test_tree::MakeFolder(root + "/a");
  const OpenFolder before(root + "/a"), again(root + "/a");
  EXPECT_TRUE(LooksOf(before.status) == LooksOf(again.status));
  EXPECT_EQ(NumberAndLooksKey(before.status.st_dev, before.status.st_ino, LooksOf(before.status)),
            NumberAndLooksKey(again.status.st_dev, again.status.st_ino, LooksOf(again.status)));
  // A folder made inside changes its link count and times.
  test_tree::MakeFolder(root + "/a/sub");
  const OpenFolder after(root + "/a");
  EXPECT_FALSE(LooksOf(before.status) == LooksOf(after.status));
  EXPECT_NE(NumberAndLooksKey(before.status.st_dev, before.status.st_ino, LooksOf(before.status)),
            NumberAndLooksKey(after.status.st_dev, after.status.st_ino, LooksOf(after.status)));
  // The same number and looks on another device is another folder.
  EXPECT_NE(
      NumberAndLooksKey(before.status.st_dev, before.status.st_ino, LooksOf(before.status)),
      NumberAndLooksKey(before.status.st_dev + 1, before.status.st_ino, LooksOf(before.status)));
  test_tree::RemoveTree(root);
}

}  // namespace
}  // namespace tressik
