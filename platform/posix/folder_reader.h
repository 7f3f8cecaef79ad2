// One folder's listing, read a buffer at a time through the folder's
// descriptor. The descriptor may be given up between entries; once the
// folder is opened again, the listing goes on after the entry delivered last.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

#include "platform/file_system.h"

namespace tressik {

// Opens the folder `name` in the open folder `base` (or AT_FDCWD) for
// listing: never as a controlling terminal, never blocking on what is not a
// folder, never inherited by another program. -1 with errno on failure.
int OpenFolderAt(int base, const char* name);

struct FolderReader {
  int fd = -1;  // -1 while given up
  std::unique_ptr<char[]> buffer;
  std::size_t filled = 0;
  std::size_t offset = 0;
  off_t resume = 0;        // where the listing goes on after the entry delivered last
  unsigned char type = 0;  // the type the listing gave that entry (DT_*)
};

// Whether reading the next entry takes the descriptor.
bool NeedsDescriptor(const FolderReader& reader);

// Delivers the next entry; false at the end of the listing and on an error.
// The reader holds its descriptor whenever NeedsDescriptor says so.
bool ReadNextEntry(FolderReader& reader, FolderEntry& entry);

// Closes the descriptor, and drops what the buffer held.
void GiveUpDescriptor(FolderReader& reader);

// Moves `fd`, the folder opened again, to where the listing goes on. False
// when it cannot.
bool SeekToResume(const FolderReader& reader, int fd);

}  // namespace tressik
