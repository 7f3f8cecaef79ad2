#include "platform/posix/folder_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

TEST(FolderReaderTest, GoesOnAfterGivingItsDescriptorUpWithNoEntryLostOrRepeated) {
  const std::string root = test_tree::MakeTempFolder();
  constexpr int kFiles = 5000;
  for (int file = 0; file < kFiles; ++file)
    test_tree::MakeFile(root + "/entry" + std::to_string(file));
  const int before = test_tree::OpenDescriptors();

  // Gives the descriptor up after every few hundred entries, in the middle
  // of a buffer as often as not.
  for (const int every : {1, 7, 333, 1000}) {
    FolderReader reader;
    reader.fd = OpenFolderAt(AT_FDCWD, root.c_str());
    ASSERT_GE(reader.fd, 0);
    std::map<std::string, int> seen;
    FolderEntry entry;
    // A reader that went back to the start would never end.
    for (int read = 1; read <= 3 * kFiles; ++read) {
      if (NeedsDescriptor(reader) && reader.fd < 0) {
        const int fd = OpenFolderAt(AT_FDCWD, root.c_str());
        ASSERT_TRUE(SeekToResume(reader, fd));
        reader.fd = fd;
      }
      if (!ReadNextEntry(reader, entry)) break;
      ++seen[entry.name];
      if (read % every == 0) GiveUpDescriptor(reader);
    }
    if (reader.fd >= 0) GiveUpDescriptor(reader);
    EXPECT_EQ(seen.size(), kFiles + 2u) << "giving up every " << every;
    for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
  }
  EXPECT_EQ(test_tree::OpenDescriptors(), before);
  test_tree::RemoveTree(root);
}

}  // namespace
}  // namespace tressik
