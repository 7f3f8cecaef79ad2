// A folder's listing through a handle of its own: the system fills a buffer
// of up to 64 KiB with as many entries as fit, each with its name,
// attributes, reparse tag and file ID, so a folder costs a few calls rather
// than one an entry, and no entry needs a call of its own to be identified.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tressik {

// A folder or file by its volume's serial number and its file ID, 128 bits
// wide as ReFS has them; a 64-bit ID takes the low half. All zero when the
// system does not tell.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

bool IsKnown(const FileIdentity& id);
bool operator<(const FileIdentity& a, const FileIdentity& b);

// Whether a reparse tag marks a name surrogate: an entry that stands for
// another entry elsewhere (a junction, a symbolic link, a volume mount
// point). Other reparse points, such as a cloud file's placeholder, are the
// entries they seem.
bool IsNameSurrogateTag(DWORD tag);

// One entry as listed. `name` lives in the listing's records until the next
// entry is read.
struct ListedEntry {
  std::wstring_view name;
  DWORD attributes = 0;
  DWORD reparse_tag = 0;  // 0 where the listing does not tell
  std::uint64_t id_high = 0;
  std::uint64_t id_low = 0;
};

bool IsFolder(const ListedEntry& entry);
// A folder or file that leads elsewhere: a name surrogate, or a reparse point
// whose tag the listing does not tell (Wine lists symbolic links so).
bool LeadsElsewhere(const ListedEntry& entry);

// An open listing. `records` holds what the last call delivered and `next`
// the offset of the record to read next.
struct FolderListing {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool extended = true;  // records with 128-bit IDs and reparse tags
  bool ended = false;
  std::vector<unsigned char> records;
  std::size_t next = 0;
};

// The buffer each call fills, shared by the listings of one thread.
constexpr std::size_t kListingBufferSize = 64 * 1024;
using ListingBuffer = std::vector<unsigned char>;

// Opens the folder at `path` (an extended-length form) for listing, through
// links, and reads its first records. `extended` says which records to ask
// for first; where the system has no such records, the listing asks for the
// others. False when the folder cannot be opened; there is then nothing to
// close.
bool OpenListing(const std::wstring& path, bool extended, ListingBuffer& buffer,
                 FolderListing& listing);

// Reads the next entry; false at the end of the folder and on any error.
bool NextEntry(FolderListing& listing, ListingBuffer& buffer, ListedEntry& entry);

void CloseListing(FolderListing& listing);

// The identity of the open folder, asked of the system.
FileIdentity IdentityOf(HANDLE folder);

}  // namespace tressik
