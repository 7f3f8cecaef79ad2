// A folder's listing through a handle of its own: the system fills a buffer
// of up to 64 KiB with as many entries as fit, each with its name,
// attributes, reparse tag and file ID, so a folder costs a few calls rather
// than one an entry, and no entry needs a call of its own to be identified.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/listing_records.h"

namespace tressik {

// Whether a reparse tag marks a name surrogate: an entry that stands for
// another entry elsewhere (a junction, a symbolic link, a volume mount
// point). Other reparse points, such as a cloud file's placeholder, are the
// entries they seem.
bool IsNameSurrogateTag(DWORD tag);

bool IsFolder(const ListedEntry& entry);
// A folder or file that leads elsewhere: a name surrogate, or a reparse point
// whose tag the listing does not tell (Wine lists symbolic links so).
bool LeadsElsewhere(const ListedEntry& entry);

// The call that fills a listing's buffer with records: the system's
// GetFileInformationByHandleEx, or a stand-in that delivers records as
// another system would.
using ListingCall = BOOL (*)(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer,
                             DWORD size);
BOOL SystemListingCall(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer, DWORD size);

// An open listing. `records` holds what the last call delivered and `next`
// the offset of the record to read next.
struct FolderListing {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ListingCall call = SystemListingCall;
  RecordKind kind = RecordKind::kExtended;
  bool ended = false;
  std::vector<unsigned char> records;
  std::size_t next = 0;
};

// The buffer each call fills, shared by the listings of one thread.
constexpr std::size_t kListingBufferSize = 64 * 1024;
using ListingBuffer = std::vector<unsigned char>;

// Opens the folder at `path` (an extended-length form) for listing, through
// links, and for the queries of its identity, and reads its first records.
// `kind` says which records to ask for first; where the folder's volume has
// no such records, the listing asks for the older ones. False when the
// folder cannot be opened; there is then nothing to close.
bool OpenListing(const std::wstring& path, RecordKind kind, ListingBuffer& buffer,
                 FolderListing& listing, ListingCall call = SystemListingCall);

// Reads the next entry; false at the end of the folder and on any error.
bool NextEntry(FolderListing& listing, ListingBuffer& buffer, ListedEntry& entry);

void CloseListing(FolderListing& listing);

// The identity of the open folder, asked of the system: the 128-bit ID where
// the system has the query, else the 64-bit one. Unknown where neither
// answers.
FileIdentity IdentityOf(HANDLE folder);

// The folder's path as the system resolves it, links followed; "" where it
// cannot tell.
std::wstring FinalPathOf(HANDLE folder);

}  // namespace tressik
