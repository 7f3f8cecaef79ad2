// The folder set: devices, growth and key 0.
#include "platform/posix/folder_set.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

TEST(FolderSetTest, KnowsEachFolderByDeviceAndKey) {
  FolderSet ids;
  // device, inode, whether it is new
  const struct {
    dev_t device;
    ino_t inode;
    bool added;
  } steps[] = {
      {1, 1, true},  {2, 1, true},  // the roots of two mounts, both inode 1
      {1, 1, false}, {2, 1, false}, {1, 0, true},  {1, 0, false},  // inode 0 is a folder too
      {2, 0, true},  {3, 2, true},  {3, 2, false},
  };
  for (const auto& step : steps)
    EXPECT_EQ(InsertFolder(ids, step.device, step.inode), step.added)
        << step.device << ":" << step.inode;
}

TEST(FolderSetTest, KeepsEveryKeyAsTheTableGrows) {
  FolderSet ids;
  constexpr ino_t kFolders = 20000;
  // Runs of numbers, as file systems hand them out, and scattered ones.
  for (ino_t inode = 1; inode <= kFolders; ++inode) {
    ASSERT_TRUE(InsertFolder(ids, 7, inode)) << inode;
    ASSERT_TRUE(InsertFolder(ids, 7, inode * 0x10001 + (ino_t{1} << 40))) << inode;
  }
  for (ino_t inode = 1; inode <= kFolders; ++inode) {
    EXPECT_FALSE(InsertFolder(ids, 7, inode)) << inode;
    EXPECT_FALSE(InsertFolder(ids, 7, inode * 0x10001 + (ino_t{1} << 40))) << inode;
  }
}

}  // namespace
}  // namespace tressik
