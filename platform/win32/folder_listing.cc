// Folder listings through GetFileInformationByHandleEx.
#include "platform/win32/folder_listing.h"

#include <cstddef>

namespace tressik {
namespace {

// Bit 29 of a reparse tag marks a name surrogate.
constexpr DWORD kNameSurrogateBit = 0x20000000;

// Assembles the value from the last byte down, so bytes[0] ends as the least significant byte
// whatever the host's order: bytes {1, 0, 0, 0, 0, 0, 0, 0} give 1.
std::uint64_t LittleEndian64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int at = 7; at >= 0; --at) value = value << 8 | bytes[at];
  return value;
}

// Errors taken to mean the volume does not offer the record class asked for, rather than that the
// listing failed.
bool IsUnsupportedClass(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_LEVEL ||
         error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

FILE_INFO_BY_HANDLE_CLASS ClassOf(RecordKind kind) {
  return kind == RecordKind::kExtended ? FileIdExtdDirectoryInfo : FileIdBothDirectoryInfo;
}

// Fills `listing.records` with the next call's records; false at the end,
// and where the records are not what the call should have delivered.
bool ReadRecords(FolderListing& listing, ListingBuffer& buffer, bool first_call) {
  // Sized anew for each call, since the buffer is shared with the thread's other listings.
  buffer.resize(kListingBufferSize);
  while (!listing.call(listing.handle, ClassOf(listing.kind), buffer.data(),
                       static_cast<DWORD>(buffer.size()))) {
    // Only a first call for extended records that fails as unsupported is retried, once, with the
    // older class. Any other failure, including the end of the folder, ends the listing.
    if (!(first_call && listing.kind == RecordKind::kExtended &&
          IsUnsupportedClass(::GetLastError()))) {
      listing.ended = true;
      return false;
    }
    listing.kind = RecordKind::kBoth;
  }
  // A chain that runs outside the buffer gives 0 and ends the listing like its end.
  const std::size_t size = DeliveredSize(listing.kind, buffer.data(), buffer.size());
  if (size == 0) {
    listing.ended = true;
    return false;
  }
  // Only what was delivered is kept while the walk goes deeper, so that a
  // deep walk does not hold a whole buffer at every level.
  listing.records.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
  listing.next = 0;
  return true;
}

}  // namespace

bool IsNameSurrogateTag(DWORD tag) { return (tag & kNameSurrogateBit) != 0; }

bool IsFolder(const ListedEntry& entry) {
  return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool LeadsElsewhere(const ListedEntry& entry) {
  // A reparse point with tag 0 counts as a link, because its tag is unknown.
  return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (entry.reparse_tag == 0 || IsNameSurrogateTag(entry.reparse_tag));
}

BOOL SystemListingCall(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS kind, void* buffer, DWORD size) {
  return ::GetFileInformationByHandleEx(folder, kind, buffer, size);
}

bool OpenListing(const std::wstring& path, RecordKind kind, ListingBuffer& buffer,
                 FolderListing& listing, ListingCall call) {
  listing = FolderListing();
  listing.kind = kind;
  listing.call = call;
  // The older identity query needs the right to read attributes.
  const DWORD access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  listing.handle =
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (listing.handle == INVALID_HANDLE_VALUE) return false;
  // Its result is ignored: an empty or unreadable first call leaves `ended` set, so NextEntry
  // reports the end, yet the handle is open and must be closed.
  ReadRecords(listing, buffer, true);
  return true;
}

bool NextEntry(FolderListing& listing, ListingBuffer& buffer, ListedEntry& entry) {
  // Once the delivered records are used up, the next call is made only if the listing has not
  // ended.
  if (listing.next >= listing.records.size() &&
      (listing.ended || !ReadRecords(listing, buffer, false)))
    return false;
  if (ReadRecord(listing.kind, listing.records.data(), listing.records.size(), listing.next, entry,
                 listing.next))
    return true;
  // A record that does not lie whole within the delivered bytes ends the listing for good.
  listing.ended = true;
  listing.records.clear();
  return false;
}

void CloseListing(FolderListing& listing) {
  if (listing.handle != INVALID_HANDLE_VALUE) ::CloseHandle(listing.handle);
  listing.handle = INVALID_HANDLE_VALUE;
}

FileIdentity IdentityOf(HANDLE folder) {
  FileIdentity id;
  FILE_ID_INFO info;
  // The 16-byte identifier is read low half first.
  if (::GetFileInformationByHandleEx(folder, FileIdInfo, &info, sizeof info)) {
    id.volume = info.VolumeSerialNumber;
    id.low = LittleEndian64(info.FileId.Identifier);
    id.high = LittleEndian64(info.FileId.Identifier + 8);
    return id;
  }
  BY_HANDLE_FILE_INFORMATION older;
  // On failure the identity stays all zero, which IsKnown rejects.
  if (!::GetFileInformationByHandle(folder, &older)) return id;
  id.volume = older.dwVolumeSerialNumber;
  // The 64-bit index goes into the low half, and the high half stays 0.
  id.low = static_cast<std::uint64_t>(older.nFileIndexHigh) << 32 | older.nFileIndexLow;
  return id;
}

std::wstring FinalPathOf(HANDLE folder) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD size =
        ::GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), 0);
    if (size == 0) return {};
    // A result smaller than the buffer is the path's length without its NUL. A larger one is the
    // room needed. For a 300-character path the first call returns 301, and the second, with 301
    // units, returns 300.
    if (size < path.size()) {
      path.resize(size);
      return path;
    }
    path.resize(size);  // room for the path and its NUL
  }
  return {};
}

}  // namespace tressik
