// The records a folder listing call leaves in its buffer, read apart from the
// call: each record names its entry, with its attributes, reparse tag and
// file ID, and tells how far on the next one starts. Two kinds: the extended
// records of Windows 8 and later (128-bit IDs and the reparse tag of their
// own), and the older ones (64-bit IDs, the tag in the place of the size of
// the extended attributes). Nothing here trusts the buffer: a record that
// does not lie whole within the bytes delivered ends the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tressik {

enum class RecordKind {
  kExtended,  // FileIdExtdDirectoryInfo
  kBoth,      // FileIdBothDirectoryInfo
};

// A folder or file by its volume's serial number and its file ID, 128 bits
// wide as ReFS has them; a 64-bit ID takes the low half.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// False for the IDs that say the system does not know one: 0, and all ones
// (in either width).
bool IsKnown(const FileIdentity& id);
bool operator<(const FileIdentity& a, const FileIdentity& b);

// One entry as listed. `name` lives in the listing's records until the next
// entry is read.
struct ListedEntry {
  std::wstring_view name;
  std::uint32_t attributes = 0;
  std::uint32_t reparse_tag = 0;  // 0 where the listing does not tell
  std::uint64_t id_high = 0;
  std::uint64_t id_low = 0;
};

// The size of the records a call left in `buffer`, which holds `capacity`
// bytes: up to the end of the last record of the chain. 0 when a record of
// the chain does not lie whole within the buffer.
std::size_t DeliveredSize(RecordKind kind, const unsigned char* buffer, std::size_t capacity);

// Reads the record at `at` of `size` delivered bytes into `entry`, and sets
// `next` to where the following record starts, or to `size` after the last.
// False when the record does not lie whole within the bytes.
bool ReadRecord(RecordKind kind, const unsigned char* records, std::size_t size, std::size_t at,
                ListedEntry& entry, std::size_t& next);

}  // namespace tressik
