// Which of the system's answers a folder's key is made of, with stand-ins in
// their place; and walks of the links of T:\ (see wine_tests.sh) where the
// system knows no file IDs, as on a share that reports none.
#include "platform/win32/folder_identity.h"

#include <gtest/gtest.h>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/win32/folder_listing.h"

namespace tressik {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// What the stand-ins answer, and how often they were asked.
FileIdentity queried_id;
std::wstring final_path;
int times_queried = 0;

FileIdentity ListedStandIn(std::uint64_t volume, const ListedEntry& entry) {
  return {volume, entry.id_high, entry.id_low};
}
FileIdentity QueryStandIn(HANDLE) {
  ++times_queried;
  return queried_id;
}
std::wstring FinalPathStandIn(HANDLE) { return final_path; }
constexpr FolderQueries kStandIns = {ListedStandIn, QueryStandIn, FinalPathStandIn,
                                     SystemListingCall};

TEST(FolderIdentity, TakesTheListedIdOnlyWhereItHoldsAndAsksOtherwise) {
  const FolderKey parent{{7, 0, 100}, {}};
  const FolderKey placed_parent{{}, L"\\\\?\\S:\\share"};
  ListedEntry ordinary;
  ordinary.attributes = FILE_ATTRIBUTE_DIRECTORY;
  ordinary.id_high = 0x1234;  // 128 bits, as on ReFS
  ordinary.id_low = 42;
  ListedEntry junction = ordinary;
  junction.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  junction.reparse_tag = 0xA0000003;
  ListedEntry zero = ordinary;
  zero.id_high = zero.id_low = 0;
  ListedEntry all_ones = ordinary;
  all_ones.id_high = all_ones.id_low = kAllOnes;
  ListedEntry all_ones_64 = ordinary;
  all_ones_64.id_high = 0;
  all_ones_64.id_low = kAllOnes;

  const FileIdentity asked{7, 0, 555};
  const struct {
    const char* what;
    const FolderKey* parent;
    const ListedEntry* listed;
    FileIdentity query;  // what the system's query answers
    std::wstring place;  // and its final path
    FolderKey key;
    bool queried;
  } cases[] = {
      {"an ordinary folder", &parent, &ordinary, asked, L"p", {{7, 0x1234, 42}, {}}, false},
      {"a named folder", nullptr, nullptr, asked, L"p", {asked, {}}, true},
      {"through a junction", &parent, &junction, asked, L"p", {asked, {}}, true},
      {"listed as 0", &parent, &zero, asked, L"p", {asked, {}}, true},
      {"listed as all ones", &parent, &all_ones, asked, L"p", {asked, {}}, true},
      {"listed as 64 ones", &parent, &all_ones_64, asked, L"p", {asked, {}}, true},
      {"on a volume of no IDs", &placed_parent, &ordinary, asked, L"p", {asked, {}}, true},
      {"asked for 0", &parent, &zero, {7, 0, 0}, L"p", {{}, L"p"}, true},
      {"asked for all ones", nullptr, nullptr, {7, 0, kAllOnes}, L"p", {{}, L"p"}, true},
      {"known by nothing", &parent, &zero, {}, L"", {{}, L""}, true},
  };
  for (const auto& c : cases) {
    queried_id = c.query;
    final_path = c.place;
    times_queried = 0;
    const FolderKey key = KeyOfFolder(nullptr, c.parent, c.listed, kStandIns);
    EXPECT_FALSE(key < c.key || c.key < key) << c.what;
    EXPECT_EQ(times_queried > 0, c.queried) << c.what;
  }
  EXPECT_FALSE(IsKnown(FolderKey{{7, 0, 0}, L""}));
  EXPECT_TRUE(IsKnown(FolderKey{{}, L"p"}));
}

// No file IDs anywhere, as on a share without them: the listing gives none
// and the query answers all ones.
FileIdentity NoListedId(std::uint64_t, const ListedEntry&) { return {}; }
FileIdentity NoQueriedId(HANDLE) { return {3, kAllOnes, kAllOnes}; }
std::wstring NoFinalPath(HANDLE) { return {}; }

ExtensionSet WalkKnowing(const std::string& path, const FolderQueries& queries) {
  return testing::WalkWithStart(path, [&queries](const std::string& pattern, FolderEntry& first) {
    return StartWalkSearch(pattern, first, WalkSettings(), queries);
  });
}

// Without IDs the final path still ends each cycle and web of links; without
// either, links to folders are not followed, and everything else is walked.
TEST(FolderIdentity, EndsEveryCycleWhereNoFileIdIsKnown) {
  const FolderQueries by_place = {NoListedId, NoQueriedId, FinalPathOf, SystemListingCall};
  const FolderQueries by_nothing = {NoListedId, NoQueriedId, NoFinalPath, SystemListingCall};
  EXPECT_EQ(WalkKnowing("T:\\cycle", by_place), ExtensionSet{"(null)"});
  EXPECT_EQ(WalkKnowing("T:\\cycle", by_nothing), ExtensionSet{"(null)"});
  ExtensionSet levels;
  for (int level = 0; level <= 14; ++level) levels.insert("e" + std::to_string(level));
  EXPECT_EQ(WalkKnowing("T:\\web\\level0", by_place), levels);
  EXPECT_EQ(WalkKnowing("T:\\web\\level0", by_nothing), ExtensionSet{"e0"});
  const ExtensionSet twice = WalkKnowing("T:\\web\\twice", by_place);
  EXPECT_TRUE(twice == ExtensionSet{"a\\plain"} || twice == ExtensionSet{"b\\plain"});
  ExtensionSet root = WalkKnowing("T:\\", by_place);
  EXPECT_EQ(root.count("Docs\\README") + root.count("dir\\README"), 1u);
  ExtensionSet unlinked = WalkKnowing("T:\\", by_nothing);
  EXPECT_EQ(unlinked.count("Docs\\README"), 1u);
  EXPECT_EQ(unlinked.count("dir\\README"), 0u);
  EXPECT_EQ(unlinked.count("e14"), 1u);
}

}  // namespace
}  // namespace tressik
