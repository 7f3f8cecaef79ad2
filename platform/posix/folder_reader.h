// One folder's listing, read a buffer at a time through the folder's
// descriptor. A folder that gives its descriptor up first reads the rest of
// its listing into memory, names and types, and goes on from there: with
// exactly the entries it had not yet delivered, whatever the file system
// makes of positions in a listing (ramfs and older tmpfs count entries, so
// a removal earlier in the folder moves every later one).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tressik {

// Opens the folder `name` in the open folder `base` (or AT_FDCWD) for
// listing: never as a controlling terminal, never blocking on what is not a
// folder, never inherited by another program. -1 with errno on failure.
int OpenFolderAt(int base, const char* name);

// What one listing call reads at most. Where each call is a round trip to
// the file system's own process (FUSE), more a call takes fewer trips; on
// other file systems a larger buffer only costs time in the kernel.
constexpr std::size_t kListingBufferSize = 16 * 1024;
constexpr std::size_t kRoundTripListingBufferSize = 32 * 1024;

// A listing buffer and its size, which never part: a buffer handed from one
// reader to another is always read into by its own size.
struct ListingBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

ListingBuffer MakeListingBuffer(std::size_t size);

struct FolderReader {
  int fd = -1;  // -1 while given up
  // The reader's own, or one of kListingBufferSize made at its first listing
  // call when it was given none.
  ListingBuffer buffer;
  std::size_t filled = 0;
  std::size_t offset = 0;
  bool in_memory = false;  // the rest of the listing is in `rest`
  // Each entry not yet delivered: its type, its name and a NUL.
  std::string rest;
  std::size_t rest_at = 0;
  // Entries in `rest` that a walk looks at through the folder's descriptor:
  // folders, links and entries of unknown type.
  std::size_t rest_needing_descriptor = 0;
  off_t resume = 0;        // the listing's own position after the entry delivered last
  unsigned char type = 0;  // the type the listing gave that entry (DT_*)
};

// Whether reading the next entry takes the descriptor.
bool NeedsDescriptor(const FolderReader& reader);

// Whether the walk may still need the folder's descriptor: for its listing,
// or to look at an entry not yet delivered.
bool MayNeedDescriptor(const FolderReader& reader);

// Delivers the next entry; false at the end of the listing and on an error.
// The reader holds its descriptor whenever NeedsDescriptor says so.
bool ReadNextEntry(FolderReader& reader, FolderEntry& entry);

// Reads the rest of the listing into memory, unless it is there already,
// closes the descriptor and drops the buffer. A listing that breaks off
// with an error ends where it broke off.
void GiveUpDescriptor(FolderReader& reader);

}  // namespace tressik
