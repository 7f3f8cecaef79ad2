// Folder listings through GetFileInformationByHandleEx.
#include "platform/win32/folder_listing.h"

#include <cstddef>
#include <cstring>
#include <tuple>

namespace tressik {
namespace {

// Bit 29 of a reparse tag marks a name surrogate.
constexpr DWORD kNameSurrogateBit = 0x20000000;

std::uint64_t LittleEndian64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int at = 7; at >= 0; --at) value = value << 8 | bytes[at];
  return value;
}

template <typename Record>
std::size_t RecordEnd(const Record& record) {
  return offsetof(Record, FileName) + record.FileNameLength;
}

// The size of the records a call delivered: up to the end of the last one.
template <typename Record>
std::size_t RecordsSize(const unsigned char* records) {
  std::size_t at = 0;
  for (;;) {
    const auto& record = *reinterpret_cast<const Record*>(records + at);
    if (record.NextEntryOffset == 0) return at + RecordEnd(record);
    at += record.NextEntryOffset;
  }
}

bool IsUnsupportedClass(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_LEVEL ||
         error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

// Fills `listing.records` with the next call's records; false at the end.
bool ReadRecords(FolderListing& listing, ListingBuffer& buffer, bool first_call) {
  buffer.resize(kListingBufferSize);
  for (;;) {
    const FILE_INFO_BY_HANDLE_CLASS kind =
        listing.extended ? FileIdExtdDirectoryInfo : FileIdBothDirectoryInfo;
    if (::GetFileInformationByHandleEx(listing.handle, kind, buffer.data(),
                                       static_cast<DWORD>(buffer.size())))
      break;
    if (!(first_call && listing.extended && IsUnsupportedClass(::GetLastError()))) {
      listing.ended = true;
      return false;
    }
    listing.extended = false;
  }
  const std::size_t size = listing.extended ? RecordsSize<FILE_ID_EXTD_DIR_INFO>(buffer.data())
                                            : RecordsSize<FILE_ID_BOTH_DIR_INFO>(buffer.data());
  // Only what was delivered is kept while the walk goes deeper, so that a
  // deep walk does not hold a whole buffer at every level.
  listing.records.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
  listing.next = 0;
  return true;
}

void ReadExtendedRecord(const FILE_ID_EXTD_DIR_INFO& record, ListedEntry& entry) {
  entry.name = {record.FileName, record.FileNameLength / sizeof(WCHAR)};
  entry.attributes = record.FileAttributes;
  entry.reparse_tag = record.ReparsePointTag;
  entry.id_low = LittleEndian64(record.FileId.Identifier);
  entry.id_high = LittleEndian64(record.FileId.Identifier + 8);
}

// In these records a reparse point's tag stands where the size of its
// extended attributes would.
void ReadBothRecord(const FILE_ID_BOTH_DIR_INFO& record, ListedEntry& entry) {
  entry.name = {record.FileName, record.FileNameLength / sizeof(WCHAR)};
  entry.attributes = record.FileAttributes;
  entry.reparse_tag =
      (record.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? record.EaSize : 0;
  entry.id_low = static_cast<std::uint64_t>(record.FileId.QuadPart);
  entry.id_high = 0;
}

}  // namespace

bool IsKnown(const FileIdentity& id) { return id.high != 0 || id.low != 0; }

bool operator<(const FileIdentity& a, const FileIdentity& b) {
  return std::tie(a.volume, a.high, a.low) < std::tie(b.volume, b.high, b.low);
}

bool IsNameSurrogateTag(DWORD tag) { return (tag & kNameSurrogateBit) != 0; }

bool IsFolder(const ListedEntry& entry) {
  return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool LeadsElsewhere(const ListedEntry& entry) {
  return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (entry.reparse_tag == 0 || IsNameSurrogateTag(entry.reparse_tag));
}

bool OpenListing(const std::wstring& path, bool extended, ListingBuffer& buffer,
                 FolderListing& listing) {
  listing = FolderListing();
  listing.extended = extended;
  listing.handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (listing.handle == INVALID_HANDLE_VALUE) return false;
  ReadRecords(listing, buffer, true);
  return true;
}

bool NextEntry(FolderListing& listing, ListingBuffer& buffer, ListedEntry& entry) {
  if (listing.next >= listing.records.size() &&
      (listing.ended || !ReadRecords(listing, buffer, false)))
    return false;
  const unsigned char* record = listing.records.data() + listing.next;
  std::size_t step = 0;
  if (listing.extended) {
    const auto& extended = *reinterpret_cast<const FILE_ID_EXTD_DIR_INFO*>(record);
    ReadExtendedRecord(extended, entry);
    step = extended.NextEntryOffset;
  } else {
    const auto& both = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(record);
    ReadBothRecord(both, entry);
    step = both.NextEntryOffset;
  }
  listing.next = step == 0 ? listing.records.size() : listing.next + step;
  return true;
}

void CloseListing(FolderListing& listing) {
  if (listing.handle != INVALID_HANDLE_VALUE) ::CloseHandle(listing.handle);
  listing.handle = INVALID_HANDLE_VALUE;
}

FileIdentity IdentityOf(HANDLE folder) {
  FileIdentity id;
  FILE_ID_INFO info;
  if (::GetFileInformationByHandleEx(folder, FileIdInfo, &info, sizeof info)) {
    id.volume = info.VolumeSerialNumber;
    id.low = LittleEndian64(info.FileId.Identifier);
    id.high = LittleEndian64(info.FileId.Identifier + 8);
    return id;
  }
  BY_HANDLE_FILE_INFORMATION older;
  if (!::GetFileInformationByHandle(folder, &older)) return id;
  id.volume = older.dwVolumeSerialNumber;
  id.low = static_cast<std::uint64_t>(older.nFileIndexHigh) << 32 | older.nFileIndexLow;
  return id;
}

}  // namespace tressik
