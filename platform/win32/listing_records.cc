// Reading listing records by their documented offsets.
#include "platform/win32/listing_records.h"

#include <windows.h>

#include <cstddef>
#include <tuple>

namespace tressik {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// Where each record's fields lie: the two kinds share their start.
struct RecordLayout {
  std::size_t file_id;
  std::size_t id_size;
  std::size_t file_name;
};
constexpr std::size_t kNextEntryOffset = 0;
constexpr std::size_t kFileAttributes = 56;
constexpr std::size_t kFileNameLength = 60;
constexpr std::size_t kEaSize = 64;
constexpr std::size_t kReparsePointTag = 68;  // extended records only
constexpr RecordLayout kExtendedLayout = {72, 16, 88};
constexpr RecordLayout kBothLayout = {96, 8, 104};

static_assert(offsetof(FILE_ID_EXTD_DIR_INFO, FileAttributes) == kFileAttributes &&
              offsetof(FILE_ID_EXTD_DIR_INFO, FileNameLength) == kFileNameLength &&
              offsetof(FILE_ID_EXTD_DIR_INFO, ReparsePointTag) == kReparsePointTag &&
              offsetof(FILE_ID_EXTD_DIR_INFO, FileId) == kExtendedLayout.file_id &&
              offsetof(FILE_ID_EXTD_DIR_INFO, FileName) == kExtendedLayout.file_name);
static_assert(offsetof(FILE_ID_BOTH_DIR_INFO, FileAttributes) == kFileAttributes &&
              offsetof(FILE_ID_BOTH_DIR_INFO, FileNameLength) == kFileNameLength &&
              offsetof(FILE_ID_BOTH_DIR_INFO, EaSize) == kEaSize &&
              offsetof(FILE_ID_BOTH_DIR_INFO, FileId) == kBothLayout.file_id &&
              offsetof(FILE_ID_BOTH_DIR_INFO, FileName) == kBothLayout.file_name);

const RecordLayout& LayoutOf(RecordKind kind) {
  return kind == RecordKind::kExtended ? kExtendedLayout : kBothLayout;
}

std::uint32_t Read32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint64_t Read64(const unsigned char* bytes) {
  return static_cast<std::uint64_t>(Read32(bytes + 4)) << 32 | Read32(bytes);
}

// The size of the record at `at`, up to the end of its name; 0 when it does
// not lie whole within `size` bytes, or its name is not whole UTF-16 units at
// a place they can be read from.
std::size_t RecordSize(RecordKind kind, const unsigned char* records, std::size_t size,
                       std::size_t at) {
  const std::size_t name_at = LayoutOf(kind).file_name;
  if (at % sizeof(wchar_t) != 0 || at > size || size - at < name_at) return 0;
  const std::size_t name_bytes = Read32(records + at + kFileNameLength);
  if (name_bytes % sizeof(wchar_t) != 0 || name_bytes > size - at - name_at) return 0;
  return name_at + name_bytes;
}

}  // namespace

bool IsKnown(const FileIdentity& id) {
  const bool zero = id.high == 0 && id.low == 0;
  const bool all_ones = id.low == kAllOnes && (id.high == 0 || id.high == kAllOnes);
  return !zero && !all_ones;
}

bool operator<(const FileIdentity& a, const FileIdentity& b) {
  return std::tie(a.volume, a.high, a.low) < std::tie(b.volume, b.high, b.low);
}

std::size_t DeliveredSize(RecordKind kind, const unsigned char* buffer, std::size_t capacity) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t record = RecordSize(kind, buffer, capacity, at);
    if (record == 0) return 0;
    const std::size_t step = Read32(buffer + at + kNextEntryOffset);
    if (step == 0) return at + record;
    // Each record starts after the one before has ended, so the chain ends.
    if (step < record || step >= capacity - at) return 0;
    at += step;
  }
}

bool ReadRecord(RecordKind kind, const unsigned char* records, std::size_t size, std::size_t at,
                ListedEntry& entry, std::size_t& next) {
  const std::size_t record_size = RecordSize(kind, records, size, at);
  if (record_size == 0) return false;
  const unsigned char* record = records + at;
  const RecordLayout& layout = LayoutOf(kind);
  entry.name = {reinterpret_cast<const wchar_t*>(record + layout.file_name),
                Read32(record + kFileNameLength) / sizeof(wchar_t)};
  entry.attributes = Read32(record + kFileAttributes);
  entry.id_low = Read64(record + layout.file_id);
  entry.id_high = layout.id_size == 16 ? Read64(record + layout.file_id + 8) : 0;
  if (kind == RecordKind::kExtended)
    entry.reparse_tag = Read32(record + kReparsePointTag);
  else  // the tag stands where the size of the extended attributes would
    entry.reparse_tag =
        (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Read32(record + kEaSize) : 0;
  const std::size_t step = Read32(record + kNextEntryOffset);
  if (step != 0 && step < record_size) return false;
  next = step == 0 || step >= size - at ? size : at + step;
  return true;
}

}  // namespace tressik
