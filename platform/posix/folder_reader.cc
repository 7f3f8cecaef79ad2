// Buffered getdents64, and the rest of a listing kept in memory.
#include "platform/posix/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/common/entry_rules.h"

namespace tressik {
namespace {

constexpr std::size_t kMaxNameSize = sizeof FolderEntry::name - 1;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

bool TakesDescriptor(unsigned char type, const char* name) {
  return (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) && !IsDotOrDotDot(name);
}

// Copies a name the walker can carry into `entry`; false for one longer
// than any path could reach.
bool CopyName(const char* name, FolderEntry& entry) {
  const std::size_t size = std::strlen(name);
  if (size > kMaxNameSize) return false;
  // memmove, not memcpy: the compiler may expand a memcpy of bounded size
  // inline as a string instruction that is slow to start, once per entry.
  std::memmove(entry.name, name, size + 1);
  return true;
}

bool FillBuffer(FolderReader& reader) {
  if (reader.buffer.bytes == nullptr) reader.buffer = MakeListingBuffer(kListingBufferSize);
  const ssize_t got = getdents64(reader.fd, reader.buffer.bytes.get(), reader.buffer.size);
  if (got <= 0) return false;
  reader.filled = static_cast<std::size_t>(got);
  reader.offset = 0;
  return true;
}

const dirent64& NextRecord(FolderReader& reader) {
  const auto* record = reinterpret_cast<const dirent64*>(reader.buffer.bytes.get() + reader.offset);
  reader.offset += record->d_reclen;
  return *record;
}

bool ReadFromMemory(FolderReader& reader, FolderEntry& entry) {
  while (reader.rest_at < reader.rest.size()) {
    const char* name = reader.rest.data() + reader.rest_at + 1;
    reader.type = static_cast<unsigned char>(reader.rest[reader.rest_at]);
    reader.rest_at += 1 + std::strlen(name) + 1;
    if (TakesDescriptor(reader.type, name)) --reader.rest_needing_descriptor;
    if (CopyName(name, entry)) return true;
  }
  return false;
}

void KeepInMemory(FolderReader& reader, const dirent64& record) {
  reader.rest.push_back(static_cast<char>(record.d_type));
  reader.rest.append(record.d_name, std::strlen(record.d_name) + 1);
  if (TakesDescriptor(record.d_type, record.d_name)) ++reader.rest_needing_descriptor;
}

}  // namespace

ListingBuffer MakeListingBuffer(std::size_t size) {
  return {std::unique_ptr<char[]>(new char[size]), size};
}

int OpenFolderAt(int base, const char* name) { return openat(base, name, kOpenFolderFlags); }

bool NeedsDescriptor(const FolderReader& reader) {
  return !reader.in_memory && reader.offset >= reader.filled;
}

bool MayNeedDescriptor(const FolderReader& reader) {
  return !reader.in_memory || reader.rest_needing_descriptor > 0;
}

bool ReadNextEntry(FolderReader& reader, FolderEntry& entry) {
  if (reader.in_memory) return ReadFromMemory(reader, entry);
  for (;;) {
    if (reader.offset >= reader.filled && (reader.fd < 0 || !FillBuffer(reader))) return false;
    const dirent64& record = NextRecord(reader);
    reader.resume = record.d_off;
    if (!CopyName(record.d_name, entry)) continue;
    reader.type = record.d_type;
    return true;
  }
}

void GiveUpDescriptor(FolderReader& reader) {
  if (!reader.in_memory) {
    reader.in_memory = true;
    for (;;) {
      while (reader.offset < reader.filled) KeepInMemory(reader, NextRecord(reader));
      if (!FillBuffer(reader)) break;
    }
  }
  close(reader.fd);
  reader.fd = -1;
  reader.buffer = {};
  reader.filled = reader.offset = 0;
}

}  // namespace tressik
