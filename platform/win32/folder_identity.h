// How a walk knows a folder again on every volume: by its volume and file ID
// where the system knows one (128 bits wide where the volume has them), else
// by the path the system resolves the open folder to. A folder known by
// neither is listed only where no link led to it, so that every cycle, which
// only links can make, still ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/common/walk_settings.h"
#include "platform/file_system.h"
#include "platform/win32/listing_records.h"

namespace tressik {

struct FolderKey {
  FileIdentity id;     // where known; all zero otherwise
  std::wstring place;  // the folder's final path where its ID is unknown
};

bool IsKnown(const FolderKey& key);
bool operator<(const FolderKey& a, const FolderKey& b);

// What the system tells of a folder, and its listing; the tests put
// stand-ins in their place.
struct FolderQueries {
  // The ID that a listing gave an entry of a folder on `volume`.
  FileIdentity (*listed_identity)(std::uint64_t volume, const ListedEntry& entry);
  FileIdentity (*identity_of)(HANDLE folder);
  std::wstring (*final_path_of)(HANDLE folder);
  // The call that lists a folder (folder_listing.h).
  BOOL (*list_folder)(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer, DWORD size);
};

// The system's own answers.
const FolderQueries& SystemFolderQueries();

// The key of the folder open as `folder`. `parent` is the key of the folder
// whose listing delivered it as `listed`, with `listed` null for a folder
// named on its own; an ordinary entry's ID, where its listing gave one, is
// taken without asking. The system is asked about a named folder, one
// reached through a link, and one whose listed ID is unknown.
FolderKey KeyOfFolder(HANDLE folder, const FolderKey* parent, const ListedEntry* listed,
                      const FolderQueries& queries);

// Starts the search of a named folder as StartWalkSearch does, for a walk
// that asks `queries` in the place of the system.
FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings, const FolderQueries& queries);

}  // namespace tressik
