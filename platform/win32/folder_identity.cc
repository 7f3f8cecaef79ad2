// Folder keys from listings, identity queries and final paths.
#include "platform/win32/folder_identity.h"

#include <tuple>

#include "platform/win32/folder_listing.h"

namespace tressik {
namespace {

FileIdentity ListedIdentity(std::uint64_t volume, const ListedEntry& entry) {
  return {volume, entry.id_high, entry.id_low};
}

}  // namespace

bool IsKnown(const FolderKey& key) { return IsKnown(key.id) || !key.place.empty(); }

bool operator<(const FolderKey& a, const FolderKey& b) {
  return std::tie(a.id, a.place) < std::tie(b.id, b.place);
}

const FolderQueries& SystemFolderQueries() {
  static const FolderQueries queries = {ListedIdentity, IdentityOf, FinalPathOf, SystemListingCall};
  return queries;
}

FolderKey KeyOfFolder(HANDLE folder, const FolderKey* parent, const ListedEntry* listed,
                      const FolderQueries& queries) {
  FolderKey key;
  // A listed ID means something only on the volume it was listed on, which
  // an ordinary entry shares with its parent.
  if (parent != nullptr && listed != nullptr && IsKnown(parent->id) && !LeadsElsewhere(*listed))
    key.id = queries.listed_identity(parent->id.volume, *listed);
  if (!IsKnown(key.id)) key.id = queries.identity_of(folder);
  if (IsKnown(key.id)) return key;
  key.id = FileIdentity();
  key.place = queries.final_path_of(folder);
  return key;
}

}  // namespace tressik
