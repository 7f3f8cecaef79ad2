// Status queries and folder searches on Windows, through the ANSI calls.
//
// A folder is searched with FindFirstFileA and FindNextFileA. The status of
// an entry that a search has just delivered is read from the search's record;
// that of a path named on its own is the lookup of the path as one entry, or,
// for a root that no lookup finds, what GetFullPathNameA and GetDriveTypeA
// make of it.
//
// An entry whose name no Windows name can hold is passed over: the search has
// put a look-alike of a character there ("\" for a fullwidth backslash, say),
// or "?" for one that the ANSI code page cannot hold, and the name leads to
// another entry or to none.
//
// A junction or a directory link may lead back to a folder above it. A folder
// that is one of its own ancestors on the current walk is not searched again:
// a cycle would otherwise be walked until the path grows past every limit.
// Only an entry that its parent's search marked as a reparse point is
// checked, so ordinary folders cost nothing more; the identities of the
// ancestors are asked for only when such a check comes, and once each.
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/common/walk_settings.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/read_ahead.h"

namespace tressik {

struct FolderId {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};

struct FolderSearch {
  FolderSearch* parent = nullptr;  // the search that delivered this folder, if any
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string folder;       // the folder's path as the walker spells it
  WIN32_FIND_DATAA last{};  // the entry delivered last
  bool id_known = false;    // `id` asked for already
  bool has_id = false;      // and the system gave it
  FolderId id;
  WalkWarming* warming = nullptr;            // the read-ahead of the walk
  std::unique_ptr<WalkWarming> own_warming;  // only the search of the named folder has it
};

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr std::size_t kPatternSuffixSize = sizeof kPatternSuffix - 1;
constexpr DWORD kFullPathCapacity = MAX_PATH;  // 260 characters

bool IsBareDrive(const std::string& path) { return path.size() == 2 && path[1] == ':'; }

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

// \\server\share, with or without one separator after it.
bool IsShareRoot(std::string_view full) {
  if (full.size() < 2 || !IsSeparator(full[0]) || !IsSeparator(full[1])) return false;
  full.remove_prefix(2);
  const std::size_t server_end = full.find_first_of("\\/");
  if (server_end == 0 || server_end == std::string_view::npos) return false;
  full.remove_prefix(server_end + 1);
  if (!full.empty() && IsSeparator(full.back())) full.remove_suffix(1);
  return !full.empty() && full.find_first_of("\\/") == std::string_view::npos;
}

// A drive root such as C:\ or a share root, which no lookup finds as an entry.
PathStatus StatusOfRoot(const std::string& path) {
  char full[kFullPathCapacity];
  const DWORD size = ::GetFullPathNameA(path.c_str(), kFullPathCapacity, full, nullptr);
  if (size == 0 || size >= kFullPathCapacity) return PathStatus::kFailed;
  const std::string_view text(full, size);
  if (text.size() != 3 && !IsShareRoot(text)) return PathStatus::kFailed;
  return ::GetDriveTypeA(full) > DRIVE_NO_ROOT_DIR ? PathStatus::kFolder : PathStatus::kFailed;
}

std::string_view NameOf(const WIN32_FIND_DATAA& found) {
  return {found.cFileName, ::strnlen(found.cFileName, sizeof found.cFileName)};
}

// Whether `path` is the folder of `parent`, "\\" and the entry it delivered
// last.
bool IsChildPath(std::string_view path, const FolderSearch& parent) {
  const std::string_view folder = parent.folder;
  const std::string_view name = NameOf(parent.last);
  return path.size() == folder.size() + 1 + name.size() &&
         path.substr(0, folder.size()) == folder && path[folder.size()] == '\\' &&
         path.substr(folder.size() + 1) == name;
}

// Whether `pattern` is the child path of `parent` followed by the pattern
// suffix.
bool IsChildPattern(std::string_view pattern, const FolderSearch& parent) {
  return pattern.size() >= kPatternSuffixSize &&
         IsChildPath(pattern.substr(0, pattern.size() - kPatternSuffixSize), parent);
}

// A name that fills the whole field may have been cut short to fit it (Wine
// cuts a name that is too long for the record), and then the record speaks
// for another name.
bool RecordAnswersFor(std::string_view path, const FolderSearch& parent) {
  return NameOf(parent.last).size() < sizeof parent.last.cFileName - 1 && IsChildPath(path, parent);
}

PathStatus StatusOfEntry(const WIN32_FIND_DATAA& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathStatus::kFolder
                                                                  : PathStatus::kFile;
}

// The ANSI code page holds for the whole run.
const LeadBytes& AnsiLeadBytes() {
  static const LeadBytes lead = LeadBytesOf(::GetACP());
  return lead;
}

bool NamesAnEntryAsItIs(const WIN32_FIND_DATAA& found) {
  return CanBeEntryName(NameOf(found), AnsiLeadBytes());
}

// Windows fails FindNextFileA with ERROR_MORE_DATA for a name too long for
// the record in the ANSI code page (in UTF-8 a name of 255 characters takes
// up to 765 bytes), once the search has moved past it. That entry is passed
// over and the rest of the folder still listed; the count only keeps a search
// that never moves on from going on for ever.
constexpr int kMostNamesTooLongInARow = 4096;

// Moves on to the next entry whose name can be an entry's; false when the
// folder has none left.
bool FindNextEntry(HANDLE handle, WIN32_FIND_DATAA& found) {
  int too_long = 0;
  for (;;) {
    if (::FindNextFileA(handle, &found)) {
      if (NamesAnEntryAsItIs(found)) return true;
      too_long = 0;
    } else if (::GetLastError() != ERROR_MORE_DATA || ++too_long > kMostNamesTooLongInARow) {
      return false;
    }
  }
}

bool SameFolder(const FolderId& a, const FolderId& b) {
  return a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

// The volume and file index of a folder, without listing or changing it.
bool QueryFolderId(const std::string& folder, FolderId& id) {
  const HANDLE handle = ::CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (known) id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return known;
}

const FolderId* IdOf(FolderSearch& search) {
  if (!search.id_known) {
    search.id_known = true;
    search.has_id = QueryFolderId(search.folder, search.id);
  }
  return search.has_id ? &search.id : nullptr;
}

// Whether the folder of `pattern`, an entry that leads elsewhere, is
// `parent` or one of its ancestors. One that cannot be identified is not.
bool LeadsBackToAnAncestor(const std::string& pattern, FolderSearch* parent) {
  FolderId target;
  if (!QueryFolderId(pattern.substr(0, pattern.size() - kPatternSuffixSize), target)) return false;
  for (FolderSearch* search = parent; search != nullptr; search = search->parent) {
    const FolderId* id = IdOf(*search);
    if (id != nullptr && SameFolder(*id, target)) return true;
  }
  return false;
}

// The attribute is tested first: for an ordinary folder that is all it costs.
bool IsReparsePointChild(const std::string& pattern, const FolderSearch* parent) {
  return parent != nullptr && (parent->last.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsChildPattern(pattern, *parent);
}

bool EndsWithPatternSuffix(const std::string& pattern) {
  return pattern.size() >= kPatternSuffixSize &&
         pattern.compare(pattern.size() - kPatternSuffixSize, kPatternSuffixSize, kPatternSuffix) ==
             0;
}

// The walk's open folders, outermost first, each after the entry the walk is
// in, and then `innermost`, which it has just begun.
std::vector<WalkFolder> FoldersAheadOf(const FolderSearch& innermost) {
  std::vector<WalkFolder> folders;
  for (const FolderSearch* at = innermost.parent; at != nullptr; at = at->parent)
    folders.push_back({at->folder, at->last.cFileName});
  std::reverse(folders.begin(), folders.end());
  folders.push_back({innermost.folder, std::string()});
  return folders;
}

// Starts the walk's read-ahead once its searches show that it waits on the
// disk, and keeps running helpers in step with the walk.
void NoteSearchStarted(FolderSearch& search, std::chrono::steady_clock::time_point started,
                       const WalkSettings& settings) {
  if (search.parent != nullptr) {
    search.warming = search.parent->warming;
  } else {
    search.own_warming = std::make_unique<WalkWarming>(settings.read_ahead);
    search.warming = search.own_warming.get();
  }
  const auto took = std::chrono::steady_clock::now() - started;
  if (NoteListing(*search.warming, std::chrono::nanoseconds(took).count()))
    StartReadAhead(*search.warming, FoldersAheadOf(search));
}

void CopyName(const WIN32_FIND_DATAA& found, FolderEntry& entry) {
  static_assert(sizeof entry.name >= sizeof found.cFileName, "room for any name of the record");
  std::memcpy(entry.name, found.cFileName, sizeof found.cFileName);
  entry.name[sizeof found.cFileName - 1] = '\0';
}

}  // namespace

// The entry's times are not looked at: a file whose times no calendar date
// can show (set before 1601 on a share, say) is a file all the same.
PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent) {
  // The search has just delivered the entry with its attributes, under its
  // own name: also one that the lookup cannot find as itself, such as a name
  // ending in a dot or a space, which another system made.
  if (parent != nullptr && RecordAnswersFor(path, *parent)) return StatusOfEntry(parent->last);
  if (path.empty() || HoldsWildcard(path) || IsBareDrive(path)) return PathStatus::kFailed;
  WIN32_FIND_DATAA found;
  const HANDLE handle = ::FindFirstFileA(path.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) return StatusOfRoot(path);
  ::FindClose(handle);
  return StatusOfEntry(found);
}

namespace {

FolderSearch* StartSearch(const std::string& pattern, FolderEntry& first, FolderSearch* parent,
                          const WalkSettings& settings) {
  // A pattern without the suffix would name entries by wildcard, not a folder.
  if (!EndsWithPatternSuffix(pattern)) return nullptr;
  if (IsReparsePointChild(pattern, parent) && LeadsBackToAnAncestor(pattern, parent))
    return nullptr;
  auto search = std::make_unique<FolderSearch>();
  search->parent = parent;
  const auto started = std::chrono::steady_clock::now();
  search->handle = ::FindFirstFileA(pattern.c_str(), &search->last);
  if (search->handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!NamesAnEntryAsItIs(search->last) && !FindNextEntry(search->handle, search->last)) {
    ::FindClose(search->handle);
    return nullptr;  // nothing to list but names that lead elsewhere
  }
  search->folder.assign(pattern, 0, pattern.size() - kPatternSuffixSize);
  NoteSearchStarted(*search, started, settings);
  CopyName(search->last, first);
  return search.release();
}

}  // namespace

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent) {
  return StartSearch(pattern, first, parent, WalkSettings());
}

FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings) {
  return StartSearch(pattern, first, nullptr, settings);
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  if (!FindNextEntry(search.handle, search.last)) return false;
  CopyName(search.last, next);
  return true;
}

void CloseFolderSearch(FolderSearch* search) {
  ::FindClose(search->handle);
  delete search;
}

}  // namespace tressik
