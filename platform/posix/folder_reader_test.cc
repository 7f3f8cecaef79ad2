// A listing that goes on, exactly, after its descriptor is given up.
#include "platform/posix/folder_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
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

  // Gives the descriptor up after so many entries, in the middle of a buffer
  // as often as not, and goes on without it.
  for (const int after : {0, 1, 333, 4000, kFiles + 2}) {
    FolderReader reader;
    reader.fd = OpenFolderAt(AT_FDCWD, root.c_str());
    ASSERT_GE(reader.fd, 0);
    std::map<std::string, int> seen;
    FolderEntry entry;
    for (int read = 0; read < after && ReadNextEntry(reader, entry); ++read) ++seen[entry.name];
    GiveUpDescriptor(reader);
    EXPECT_EQ(test_tree::OpenDescriptors(), before);
    EXPECT_FALSE(NeedsDescriptor(reader));
    // A reader that went back to the start would never end.
    for (int read = 0; read < 3 * kFiles && ReadNextEntry(reader, entry); ++read)
      ++seen[entry.name];
    EXPECT_EQ(seen.size(), kFiles + 2u) << "giving up after " << after;
    for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
  }
  test_tree::RemoveTree(root);
}

TEST(FolderReaderTest, ReadsIntoTheBufferItIsGivenByThatBuffersOwnSize) {
  // Long names, so that a listing fills many buffers of every size.
  const std::string root = test_tree::MakeTempFolder();
  constexpr int kFiles = 2000;
  for (int file = 0; file < kFiles; ++file)
    test_tree::MakeFile(root + "/" + std::string(100, 'n') + std::to_string(file));
  for (const std::size_t size :
       {std::size_t{1024}, kListingBufferSize, kRoundTripListingBufferSize}) {
    FolderReader reader;
    reader.fd = OpenFolderAt(AT_FDCWD, root.c_str());
    reader.buffer = MakeListingBuffer(size);
    std::set<std::string> seen;
    FolderEntry entry;
    while (ReadNextEntry(reader, entry)) seen.insert(entry.name);
    EXPECT_EQ(seen.size(), kFiles + 2u) << "a buffer of " << size;
    GiveUpDescriptor(reader);
  }
  test_tree::RemoveTree(root);
}

TEST(FolderReaderTest, KeepsTheEntriesNotYetDeliveredWhateverHappensToTheFolder) {
  // Entries removed and made after the descriptor is given up change nothing
  // of what the reader still delivers: the rest of the listing is in memory.
  const std::string root = test_tree::MakeTempFolder();
  for (int file = 0; file < 100; ++file) test_tree::MakeFile(root + "/f" + std::to_string(file));
  test_tree::MakeFolder(root + "/sub");
  test_tree::MakeLink("sub", root + "/link");
  FolderReader reader;
  reader.fd = OpenFolderAt(AT_FDCWD, root.c_str());
  FolderEntry entry;
  std::set<std::string> delivered;
  for (int read = 0; read < 10; ++read) {
    ASSERT_TRUE(ReadNextEntry(reader, entry));
    delivered.insert(entry.name);
  }
  GiveUpDescriptor(reader);
  std::set<std::string> expected;
  for (int file = 0; file < 100; ++file) expected.insert("f" + std::to_string(file));
  expected.insert({".", "..", "sub", "link"});
  for (const std::string& name : delivered) expected.erase(name);
  // Two of "sub", "link" and "." / ".." at most were delivered already.
  EXPECT_EQ(MayNeedDescriptor(reader), expected.count("sub") + expected.count("link") > 0);
  test_tree::RemoveTree(root);

  std::set<std::string> rest;
  while (ReadNextEntry(reader, entry)) rest.insert(entry.name);
  EXPECT_EQ(rest, expected);
  EXPECT_FALSE(MayNeedDescriptor(reader));
}

}  // namespace
}  // namespace tressik
