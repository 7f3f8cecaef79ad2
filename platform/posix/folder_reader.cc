// Buffered getdents64 with a position to go on from.
#include "platform/posix/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace tressik {
namespace {

constexpr std::size_t kBufferSize = 16 * 1024;
constexpr std::size_t kMaxNameSize = sizeof FolderEntry::name - 1;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

}  // namespace

int OpenFolderAt(int base, const char* name) { return openat(base, name, kOpenFolderFlags); }

bool NeedsDescriptor(const FolderReader& reader) { return reader.offset >= reader.filled; }

bool ReadNextEntry(FolderReader& reader, FolderEntry& entry) {
  for (;;) {
    if (reader.offset >= reader.filled) {
      if (reader.fd < 0) return false;
      if (reader.buffer == nullptr) reader.buffer.reset(new char[kBufferSize]);
      const ssize_t got = getdents64(reader.fd, reader.buffer.get(), kBufferSize);
      if (got <= 0) return false;
      reader.filled = static_cast<std::size_t>(got);
      reader.offset = 0;
    }
    const auto* record = reinterpret_cast<const dirent64*>(reader.buffer.get() + reader.offset);
    reader.offset += record->d_reclen;
    reader.resume = record->d_off;
    const std::size_t size = std::strlen(record->d_name);
    if (size > kMaxNameSize) continue;  // longer than any path that could reach it
    // memmove, not memcpy: the compiler may expand a memcpy of bounded size
    // inline as a string instruction that is slow to start, once per entry.
    std::memmove(entry.name, record->d_name, size + 1);
    reader.type = record->d_type;
    return true;
  }
}

void GiveUpDescriptor(FolderReader& reader) {
  close(reader.fd);
  reader.fd = -1;
  reader.buffer.reset();  // what it held is read again from `resume`
  reader.filled = reader.offset = 0;
}

bool SeekToResume(const FolderReader& reader, int fd) {
  return lseek(fd, reader.resume, SEEK_SET) >= 0;
}

}  // namespace tressik
