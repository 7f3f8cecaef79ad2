// Listings that a walk's helpers have read whole, kept for the walk: it
// then takes a folder's entries from memory instead of listing the folder a
// second time, which on a cold tree is most of what it spends beyond the
// helpers. A listing is handed over only for the folder it was read from,
// unchanged since (the same device, inode and times of change), and only
// once; the walk never waits for one: a folder no helper has read yet, it
// lists itself.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tressik {

// A folder as it was when its listing was read.
struct FolderVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;  // the listing changes the folder's times
  std::int64_t changed_ns = 0;
};

FolderVersion VersionOf(const struct stat& status);

struct KeptListing {
  std::string entries;  // as FolderReader keeps the rest of a listing
  std::size_t needing_descriptor = 0;
};

struct KeptListings {
  std::mutex mutex;
  struct Kept {
    FolderVersion version;
    KeptListing listing;
    std::uint64_t kept_at = 0;  // the walk's lookups when it was kept
  };
  std::unordered_map<std::uint64_t, Kept> by_inode;  // hashed with the device
  std::size_t bytes = 0;
  // The helpers stay a window of folders ahead of the walk: room for the
  // listings of a window of folders of a few dozen entries each. Past it,
  // the walk lists the folders itself.
  std::size_t most_bytes = 4 * 1024 * 1024;
  // The folders the walk has looked for. A listing kept this many lookups
  // ago is of a folder the walk has passed (twice the helpers' window,
  // read_ahead.cc), and is dropped when room is needed.
  std::uint64_t lookups = 0;
  std::uint64_t most_lookups_since_kept = 4096;
  std::uint64_t swept_at = 0;  // lookups at the last dropping
};

// Keeps the listing of the folder `version` for the walk; nothing when it
// would take more than the bound even without the listings the walk has
// passed, or a listing of the folder is kept already.
void KeepListing(KeptListings& kept, const FolderVersion& version, KeptListing listing);

// Takes the listing of the folder `version` when one of that very version is
// kept and no helper is keeping one at the moment; a listing of another
// version is dropped.
bool TakeListing(KeptListings& kept, const FolderVersion& version, KeptListing& listing);

}  // namespace tressik
