// Walks through the listing records of Windows 8 and later, which Wine
// refuses: a stand-in for the listing call rewrites each of Wine's older
// records as the extended record a Windows volume delivers, with the same
// file ID (an NTFS volume's 128-bit ID is its 64-bit one), so that the walk
// of T:\ (see wine_tests.sh) runs the listing path of current Windows.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/win32/folder_identity.h"
#include "platform/win32/folder_listing.h"

namespace tressik {
namespace {

int extended_calls = 0;
int older_calls = 0;

// The older records in `both`, as extended ones in `buffer`.
void RewriteAsExtended(const unsigned char* both, unsigned char* buffer) {
  std::size_t from = 0;
  std::size_t to = 0;
  for (;;) {
    FILE_ID_BOTH_DIR_INFO older;
    std::memcpy(&older, both + from, offsetof(FILE_ID_BOTH_DIR_INFO, FileName));
    FILE_ID_EXTD_DIR_INFO extended{};
    extended.FileIndex = older.FileIndex;
    extended.CreationTime = older.CreationTime;
    extended.LastAccessTime = older.LastAccessTime;
    extended.LastWriteTime = older.LastWriteTime;
    extended.ChangeTime = older.ChangeTime;
    extended.EndOfFile = older.EndOfFile;
    extended.AllocationSize = older.AllocationSize;
    extended.FileAttributes = older.FileAttributes;
    extended.FileNameLength = older.FileNameLength;
    if ((older.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      extended.ReparsePointTag = older.EaSize;
    std::memcpy(extended.FileId.Identifier, &older.FileId, sizeof older.FileId);
    const std::size_t name_at = offsetof(FILE_ID_EXTD_DIR_INFO, FileName);
    const std::size_t next = (to + name_at + older.FileNameLength + 7) / 8 * 8;
    extended.NextEntryOffset = older.NextEntryOffset == 0 ? 0 : static_cast<DWORD>(next - to);
    std::memcpy(buffer + to, &extended, name_at);
    std::memcpy(buffer + to + name_at, both + from + offsetof(FILE_ID_BOTH_DIR_INFO, FileName),
                older.FileNameLength);
    if (older.NextEntryOffset == 0) return;
    from += older.NextEntryOffset;
    to = next;
  }
}

// A volume of current Windows: extended records on asking. Each extended
// record is smaller than the older one, so the call's records always fit.
BOOL ListAsWindows8(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer, DWORD size) {
  if (kind != FileIdExtdDirectoryInfo) {
    ++older_calls;
    return ::GetFileInformationByHandleEx(folder, kind, buffer, size);
  }
  ++extended_calls;
  std::vector<unsigned char> both(size);
  if (!::GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, both.data(), size))
    return FALSE;
  RewriteAsExtended(both.data(), static_cast<unsigned char*>(buffer));
  return TRUE;
}

// The same, but T:\web\level0 lies on a volume without extended records.
int older_calls_for_level0 = 0;
BOOL ListLevel0AsAnOlderVolume(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer,
                               DWORD size) {
  const std::wstring path = FinalPathOf(folder);
  if (path.size() < 6 || path.compare(path.size() - 6, 6, L"level0") != 0)
    return ListAsWindows8(folder, kind, buffer, size);
  if (kind == FileIdExtdDirectoryInfo) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ++older_calls_for_level0;
  return ::GetFileInformationByHandleEx(folder, kind, buffer, size);
}

ExtensionSet WalkListing(const std::string& path, ListingCall call) {
  FolderQueries queries = SystemFolderQueries();
  queries.list_folder = call;
  return testing::WalkWithStart(path, [&queries](const std::string& pattern, FolderEntry& first) {
    return StartWalkSearch(pattern, first, WalkSettings(), queries);
  });
}

ExtensionSet Levels() {
  ExtensionSet levels;
  for (int level = 0; level <= 14; ++level) levels.insert("e" + std::to_string(level));
  return levels;
}

TEST(ExtendedListing, WalksEveryFolderThroughTheRecordsOfCurrentWindows) {
  extended_calls = older_calls = 0;
  EXPECT_EQ(WalkListing("T:\\web\\level0", ListAsWindows8), Levels());
  ExtensionSet root = WalkListing("T:\\", ListAsWindows8);
  EXPECT_EQ(root.count("Docs\\README") + root.count("dir\\README"), 1u);
  EXPECT_EQ(root.count("e14"), 1u);
  EXPECT_EQ(root.count("end"), 1u);  // at the end of a path of 600 characters
  EXPECT_EQ(root.count("cyr"), 1u);
  EXPECT_EQ(older_calls, 0);
  EXPECT_GT(extended_calls, 20);

  // 2,000 names of 100 characters, over many calls.
  ListingBuffer buffer;
  FolderListing listing;
  ASSERT_TRUE(
      OpenListing(L"\\\\?\\T:\\many", RecordKind::kExtended, buffer, listing, ListAsWindows8));
  EXPECT_EQ(listing.kind, RecordKind::kExtended);
  int names = 0;
  ListedEntry entry;
  while (NextEntry(listing, buffer, entry)) ++names;
  CloseListing(listing);
  EXPECT_EQ(names, 2002);
}

// A volume without the extended records makes only its own folders list the
// older ones: the folders its links lead to ask for the extended ones again.
TEST(ExtendedListing, FallsBackForOneVolumeOnly) {
  extended_calls = older_calls = older_calls_for_level0 = 0;
  EXPECT_EQ(WalkListing("T:\\web\\level0", ListLevel0AsAnOlderVolume), Levels());
  EXPECT_GT(older_calls_for_level0, 0);
  EXPECT_EQ(older_calls, 0);  // by any other folder
  EXPECT_GT(extended_calls, 14);
}

}  // namespace
}  // namespace tressik
