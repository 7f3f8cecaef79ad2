// The listing records of both kinds, in buffers built here byte by byte at
// the offsets the system documents, so that the records of Windows 8 and
// later are read as they come on a real system, which Wine never lists.
#include "platform/win32/listing_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/folder_listing.h"

namespace tressik {
namespace {

constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kJunction = 0xA0000003;   // a name surrogate
constexpr std::uint32_t kCloudFile = 0x9000001A;  // not one
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

struct Record {
  std::wstring name;
  std::uint32_t attributes = 0;
  std::uint32_t tag = 0;
  std::uint64_t id_low = 0;
  std::uint64_t id_high = 0;  // extended records only
};

void Put(std::vector<unsigned char>& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int byte = 0; byte < size; ++byte) bytes[at + byte] = (value >> (8 * byte)) & 0xFF;
}

std::size_t NameOffset(RecordKind kind) { return kind == RecordKind::kExtended ? 88 : 104; }

// Writes `record` at `at`; every field the reader must not take for another
// one holds something of its own.
void PutRecord(std::vector<unsigned char>& bytes, RecordKind kind, std::size_t at,
               const Record& record) {
  for (std::size_t time = 8; time < 56; ++time) bytes[at + time] = 0xEE;
  Put(bytes, at + 56, record.attributes, 4);
  Put(bytes, at + 60, record.name.size() * 2, 4);
  if (kind == RecordKind::kExtended) {
    Put(bytes, at + 64, 0x5A5A, 4);  // the size of extended attributes
    Put(bytes, at + 68, record.tag, 4);
    Put(bytes, at + 72, record.id_low, 8);
    Put(bytes, at + 80, record.id_high, 8);
  } else {
    Put(bytes, at + 64, (record.attributes & kReparsePoint) != 0 ? record.tag : 0x5A5A, 4);
    Put(bytes, at + 68, 2, 1);  // a short name of two units
    Put(bytes, at + 70, 'S' | 'N' << 16, 4);
    Put(bytes, at + 96, record.id_low, 8);
  }
  for (std::size_t unit = 0; unit < record.name.size(); ++unit)
    Put(bytes, at + NameOffset(kind) + 2 * unit, record.name[unit], 2);
}

std::size_t RecordEnd(RecordKind kind, std::size_t at, const Record& record) {
  return at + NameOffset(kind) + 2 * record.name.size();
}

struct Buffer {
  std::vector<unsigned char> bytes;
  std::size_t end = 0;  // of the last record
};

// The records one after another at offsets of multiples of 8, as the system
// chains them, in a buffer of `capacity` bytes; the last one at `last_at`
// where that is given.
Buffer Chain(RecordKind kind, const std::vector<Record>& records, std::size_t capacity = 64 * 1024,
             std::size_t last_at = 0) {
  Buffer buffer{std::vector<unsigned char>(capacity, 0xCC), 0};
  std::size_t at = 0;
  for (std::size_t index = 0; index < records.size(); ++index) {
    PutRecord(buffer.bytes, kind, at, records[index]);
    buffer.end = RecordEnd(kind, at, records[index]);
    std::size_t next = (buffer.end + 7) / 8 * 8;
    if (index + 2 == records.size() && last_at != 0) next = last_at;
    Put(buffer.bytes, at, index + 1 == records.size() ? 0 : next - at, 4);
    at = next;
  }
  return buffer;
}

std::vector<ListedEntry> ReadAll(RecordKind kind, const std::vector<unsigned char>& bytes) {
  std::vector<ListedEntry> entries;
  const std::size_t size = DeliveredSize(kind, bytes.data(), bytes.size());
  ListedEntry entry;
  for (std::size_t at = 0; at < size;) {
    if (!ReadRecord(kind, bytes.data(), size, at, entry, at)) break;
    entries.push_back(entry);
  }
  return entries;
}

TEST(ListingRecords, ReadsEveryFieldOfEachKindAlongTheChain) {
  const std::wstring longest(255, L'\u6f22');
  const std::vector<Record> records = {
      {L"a", 0x20, 0, 0x1122334455667788, 0x99AABBCCDDEEFF00},
      {L"b.", kDirectory, 0, 7, 0},
      {longest, 0x20, 0, 8, 1},
      {L"junction", kDirectory | kReparsePoint, kJunction, 9, 2},
      {L"cloud", kDirectory | kReparsePoint, kCloudFile, 10, 3},
      {L"tag.alone", kDirectory, kCloudFile, 11, 4},
  };
  for (const RecordKind kind : {RecordKind::kExtended, RecordKind::kBoth}) {
    SCOPED_TRACE(kind == RecordKind::kExtended ? "extended" : "both");
    const Buffer buffer = Chain(kind, records);
    EXPECT_EQ(DeliveredSize(kind, buffer.bytes.data(), buffer.bytes.size()), buffer.end);
    const std::vector<ListedEntry> entries = ReadAll(kind, buffer.bytes);
    ASSERT_EQ(entries.size(), records.size());
    for (std::size_t index = 0; index < records.size(); ++index) {
      const Record& record = records[index];
      const ListedEntry& entry = entries[index];
      EXPECT_EQ(entry.name, record.name) << index;
      EXPECT_EQ(entry.attributes, record.attributes) << index;
      EXPECT_EQ(entry.id_low, record.id_low) << index;
      EXPECT_EQ(entry.id_high, kind == RecordKind::kExtended ? record.id_high : 0) << index;
      const bool told = kind == RecordKind::kExtended || (record.attributes & kReparsePoint) != 0;
      EXPECT_EQ(entry.reparse_tag, told ? record.tag : 0) << index;
    }
    EXPECT_FALSE(LeadsElsewhere(entries[1]));
    EXPECT_TRUE(LeadsElsewhere(entries[3]));
    EXPECT_FALSE(LeadsElsewhere(entries[4]));
    EXPECT_FALSE(LeadsElsewhere(entries[5]));
  }
}

// A call may fill its buffer to the last byte.
TEST(ListingRecords, ReadsARecordThatEndsWithTheBuffer) {
  const std::wstring name(252, L'z');
  for (const RecordKind kind : {RecordKind::kExtended, RecordKind::kBoth}) {
    const std::size_t capacity = 64 * 1024;
    const std::size_t last_at = capacity - NameOffset(kind) - 2 * name.size();
    ASSERT_EQ(last_at % 8, 0u);
    const Buffer buffer =
        Chain(kind, {{L"first", 0x20, 0, 1, 0}, {name, 0x20, 0, 2, 0}}, capacity, last_at);
    ASSERT_EQ(buffer.end, capacity);
    EXPECT_EQ(DeliveredSize(kind, buffer.bytes.data(), capacity), capacity);
    const std::vector<ListedEntry> entries = ReadAll(kind, buffer.bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, name);
    EXPECT_EQ(entries[1].id_low, 2u);
  }
}

// Records that do not lie whole within the buffer end the listing rather
// than be read past its end or round in a circle.
TEST(ListingRecords, RefusesRecordsThatDoNotLieWithinTheBuffer) {
  const std::size_t capacity = 1024;
  for (const RecordKind kind : {RecordKind::kExtended, RecordKind::kBoth}) {
    SCOPED_TRACE(kind == RecordKind::kExtended ? "extended" : "both");
    const Buffer whole = Chain(kind, {{L"a", 0, 0, 1, 0}, {L"b", 0, 0, 2, 0}}, capacity);
    ASSERT_EQ(DeliveredSize(kind, whole.bytes.data(), capacity), whole.end);
    // Changes to the first record: offsets in it and the values put there.
    const struct {
      std::vector<std::pair<std::size_t, std::uint32_t>> changes;
      const char* what;
    } cases[] = {
        {{{60, capacity}}, "a name longer than the buffer"},
        {{{60, 3}}, "a name of an odd number of bytes"},
        {{{0, 8}, {8, 0}}, "the next record inside this one"},
        {{{0, capacity}}, "the next record past the end"},
        {{{0, 2 * capacity}}, "the next record far past the end"},
    };
    for (const auto& [changes, what] : cases) {
      Buffer broken = whole;
      for (const auto& [at, value] : changes) Put(broken.bytes, at, value, 4);
      EXPECT_EQ(DeliveredSize(kind, broken.bytes.data(), capacity), 0u) << what;
      ListedEntry entry;
      std::size_t next = 0;
      const bool read = ReadRecord(kind, broken.bytes.data(), capacity, 0, entry, next);
      EXPECT_TRUE(!read || next == capacity) << what;  // never a step back or out
    }
    EXPECT_EQ(DeliveredSize(kind, whole.bytes.data(), NameOffset(kind)), 0u) << "cut short";
    ListedEntry entry;
    std::size_t next = 0;
    EXPECT_FALSE(ReadRecord(kind, whole.bytes.data(), whole.end - 1,
                            8 * ((NameOffset(kind) + 2 + 7) / 8), entry, next))
        << "the second record cut short";
  }
}

TEST(ListingRecords, TakesZeroAndAllOnesForUnknownIds) {
  const struct {
    std::uint64_t high, low;
    bool known;
  } cases[] = {
      {0, 0, false}, {0, kAllOnes, false}, {kAllOnes, kAllOnes, false}, {0, 1, true},
      {1, 0, true},  {kAllOnes, 0, true},  {1, kAllOnes, true},
  };
  for (const auto& [high, low, known] : cases)
    EXPECT_EQ(IsKnown(FileIdentity{5, high, low}), known) << std::hex << high << " " << low;
}

}  // namespace
}  // namespace tressik
