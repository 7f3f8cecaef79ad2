// Folder listings against the file system that Wine provides (the drive T:
// of wine_tests.sh), and the rule for reparse points.
#include "platform/win32/folder_listing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tressik {
namespace {

TEST(FolderListing, TakesOnlyNameSurrogatesForLinks) {
  const struct {
    DWORD tag;
    bool link;
  } cases[] = {
      {0xA0000003, true},                        // a junction or a volume mount point
      {0xA000000C, true},                        // a symbolic link
      {0xA000001D, true},                        // a link made by the Windows Subsystem for Linux
      {0xA0000027, true},                        // a link of a container's layer
      {0x9000001A, false},                       // a cloud file's placeholder
      {0x9000101A, false},                       // and one of its kinds
      {0x9000F01A, false}, {0x80000013, false},  // deduplicated
      {0x80000017, false},                       // compressed by the overlay filter
      {0x8000001B, false},                       // an app execution alias
      {0x80000023, false},                       // a Unix socket
      {0x9000001C, false},                       // projected
  };
  for (const auto& [tag, link] : cases) {
    EXPECT_EQ(IsNameSurrogateTag(tag), link) << std::hex << tag;
    ListedEntry folder;
    folder.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    folder.reparse_tag = tag;
    EXPECT_EQ(LeadsElsewhere(folder), link) << std::hex << tag;
    folder.attributes = FILE_ATTRIBUTE_DIRECTORY;  // the tag alone makes nothing a link
    EXPECT_FALSE(LeadsElsewhere(folder)) << std::hex << tag;
  }
  ListedEntry untold;  // Wine lists a symbolic link without its tag
  untold.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  EXPECT_TRUE(LeadsElsewhere(untold));
}

// Every entry of a folder whose listing takes many calls, once each, with the
// IDs of its folders; a link's target is the folder it leads to.
TEST(FolderListing, DeliversEveryEntryOnceAcrossCalls) {
  ListingBuffer buffer;
  FolderListing listing;
  ASSERT_TRUE(OpenListing(L"\\\\?\\T:\\many", RecordKind::kExtended, buffer, listing));
  std::multiset<std::wstring> names;
  ListedEntry entry;
  while (NextEntry(listing, buffer, entry)) names.insert(std::wstring(entry.name));
  CloseListing(listing);
  EXPECT_EQ(names.size(), 2002u);  // 2,000 names of 100 characters, "." and ".."
  EXPECT_EQ(names.count(std::wstring(96, L'n') + L"0042"), 1u);

  ASSERT_TRUE(OpenListing(L"\\\\?\\T:\\", RecordKind::kExtended, buffer, listing));
  std::map<std::wstring, ListedEntry> root;
  while (NextEntry(listing, buffer, entry)) root[std::wstring(entry.name)] = entry;
  const FileIdentity root_id = IdentityOf(listing.handle);
  CloseListing(listing);
  ASSERT_EQ(root.count(L"My.Docs"), 1u);
  EXPECT_FALSE(LeadsElsewhere(root[L"My.Docs"]));
  EXPECT_TRUE(LeadsElsewhere(root[L"linked.dir"]));

  ASSERT_TRUE(OpenListing(L"\\\\?\\T:\\linked.dir", RecordKind::kExtended, buffer, listing));
  const FileIdentity target = IdentityOf(listing.handle);
  CloseListing(listing);
  EXPECT_TRUE(IsKnown(target));
  EXPECT_EQ(target.volume, root_id.volume);
  EXPECT_EQ(target.low, root[L"My.Docs"].id_low);
  EXPECT_EQ(target.high, root[L"My.Docs"].id_high);
}

TEST(FolderListing, OpensNothingMissing) {
  ListingBuffer buffer;
  FolderListing listing;
  EXPECT_FALSE(OpenListing(L"\\\\?\\T:\\missing", RecordKind::kExtended, buffer, listing));
}

}  // namespace
}  // namespace tressik
