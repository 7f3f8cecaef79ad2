// Status queries and folder searches on Windows, through the wide calls.
//
// A folder is listed through a handle of its own (folder_listing.h), at a
// path in the extended-length form \\?\..., made once for each named path and
// lengthened by each entry's name as listed, so that any name and any depth
// can be reached whatever the machine's long-path setting. Names reach the
// walk in the ANSI code page, UTF-8 on current Windows; an entry is found
// again by the name the system listed, never by converting the walk's path
// back, so a name that the code page cannot hold still leads to its entry.
//
// The status of an entry that a listing has just delivered is read from its
// record; that of a path named on its own is the lookup of the path as one
// entry, or, for a root, what GetDriveTypeW makes of it.
//
// Within one named path each folder is listed once, by its key
// (folder_identity.h), however many links lead to it: a cycle or a web of
// junctions ends at once. An ordinary folder's ID comes with its parent's
// listing; a folder reached through a link is asked for its own. Each folder
// reached through a link, or named, asks first for the records of Windows 8
// and later, which carry the 128-bit IDs that ReFS needs; an ordinary folder
// asks for the records its parent's listing had, since it lies on the same
// volume.
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "platform/common/walk_settings.h"
#include "platform/win32/folder_identity.h"
#include "platform/win32/folder_listing.h"
#include "platform/win32/named_paths.h"
#include "platform/win32/read_ahead.h"
#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

// What the searches of one named path share.
struct Walk {
  Walk(ReadAheadPolicy policy, const FolderQueries& system) : queries(system), warming(policy) {}
  // The innermost open folder's path in the extended-length form; each open
  // folder's own is the part of it that its search remembers the size of.
  std::wstring path;
  std::set<FolderKey> listed;
  const FolderQueries& queries;
  ListingBuffer buffer;
  WalkWarming warming;
};

}  // namespace

struct FolderSearch {
  FolderSearch* parent = nullptr;  // the search that delivered this folder, if any
  Walk* walk = nullptr;
  std::unique_ptr<Walk> own_walk;  // only the search of the named folder has it
  std::size_t path_size = 0;       // of this folder's path in walk->path
  FolderKey key;
  FolderListing listing;
  ListedEntry last;       // the entry delivered last; its name lives in `listing`
  std::string last_name;  // and that name as the walk has it
};

namespace {

constexpr char kPatternSuffix[] = "\\*.*";
constexpr std::size_t kPatternSuffixSize = sizeof kPatternSuffix - 1;

bool EndsWithPatternSuffix(std::string_view pattern) {
  return pattern.size() >= kPatternSuffixSize &&
         pattern.substr(pattern.size() - kPatternSuffixSize) == kPatternSuffix;
}

// Whether `path` is a child path of `parent` for the entry it delivered last:
// the walk forms it so; only its end is checked.
bool IsChildPath(std::string_view path, const FolderSearch& parent) {
  const std::string_view name = parent.last_name;
  return path.size() > name.size() && path.substr(path.size() - name.size()) == name &&
         path[path.size() - name.size() - 1] == '\\';
}

PathStatus StatusOfRoot(const std::wstring& full) {
  // GetDriveTypeW takes a root with its separator.
  const std::wstring root = EndsInSeparator(full) ? full : full + L'\\';
  return ::GetDriveTypeW(root.c_str()) > DRIVE_NO_ROOT_DIR ? PathStatus::kFolder
                                                           : PathStatus::kFailed;
}

// The entry's times are not looked at: a file whose times no calendar date
// can show (set before 1601 on a share, say) is a file all the same.
PathStatus StatusOfNamedPath(const std::string& path) {
  if (path.empty() || IsBareDrive(path)) return PathStatus::kFailed;
  const std::wstring named = WideFormOfNamedPath(path);
  if (HoldsLookupWildcard(named)) return PathStatus::kFailed;
  const std::wstring full = FullPathOf(named);
  if (full.empty()) return PathStatus::kFailed;
  if (IsDriveRoot(full) || IsShareRoot(full)) return StatusOfRoot(full);
  if (EndsInSeparator(full)) return PathStatus::kFailed;
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (!::GetFileAttributesExW(ExtendedLengthForm(full).c_str(), GetFileExInfoStandard, &found))
    return PathStatus::kFailed;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathStatus::kFolder
                                                                  : PathStatus::kFile;
}

// The walk's open folders, outermost first, each after the entry the walk is
// in, and then `innermost`, which it has just begun; in UTF-8, which holds
// every name.
std::vector<FolderToWarm> FoldersAheadOf(const FolderSearch& innermost) {
  std::vector<FolderToWarm> folders;
  const std::wstring& path = innermost.walk->path;
  for (const FolderSearch* at = innermost.parent; at != nullptr; at = at->parent)
    folders.push_back(
        {ToUtf8(std::wstring_view(path).substr(0, at->path_size)), ToUtf8(at->last.name), 0, 0});
  std::reverse(folders.begin(), folders.end());
  folders.push_back({ToUtf8(std::wstring_view(path).substr(0, innermost.path_size)), {}, 0, 0});
  return folders;
}

// Starts the walk's read-ahead once its searches show that it waits on the
// disk, and keeps running helpers in step with the walk.
void NoteSearchStarted(FolderSearch& search, std::chrono::steady_clock::time_point started) {
  const auto took = std::chrono::steady_clock::now() - started;
  if (NoteListing(search.walk->warming, std::chrono::nanoseconds(took).count()))
    StartReadAhead(search.walk->warming, FoldersAheadOf(search));
}

// The entry's name as the walk has it; false when it cannot be given.
bool DeliverEntry(FolderSearch& search, FolderEntry& entry) {
  search.last_name = ToAnsiCodePage(search.last.name);
  if (search.last_name.empty() || search.last_name.size() >= sizeof entry.name) return false;
  std::memcpy(entry.name, search.last_name.c_str(), search.last_name.size() + 1);
  return true;
}

// Reads entries until one can be delivered; false at the end of the folder.
bool DeliverNextEntry(FolderSearch& search, FolderEntry& entry) {
  while (NextEntry(search.listing, search.walk->buffer, search.last))
    if (DeliverEntry(search, entry)) return true;
  return false;
}

// Sets the walk's path to the folder's and tells where it ends: a named
// folder's extended-length form, or a child's, its parent's path and the name
// listed.
bool SetFolderPath(const std::string& folder, FolderSearch& search) {
  Walk& walk = *search.walk;
  if (search.parent == nullptr) {
    // Only a folder is opened: never a file, which would be opened for its
    // data.
    if (StatusOfNamedPath(folder) != PathStatus::kFolder) return false;
    const std::wstring full = FullPathOf(WideFormOfNamedPath(folder));
    if (full.empty()) return false;
    walk.path = ExtendedLengthForm(full);
  } else {
    walk.path.resize(search.parent->path_size);
    if (!EndsInSeparator(walk.path)) walk.path += L'\\';
    walk.path += search.parent->last.name;
  }
  search.path_size = walk.path.size();
  return true;
}

bool ReachedThroughLink(const FolderSearch& search) {
  return search.parent != nullptr && LeadsElsewhere(search.parent->last);
}

// The records to ask for first: an ordinary folder's volume is its parent's.
RecordKind FirstRecordKind(const FolderSearch& search) {
  if (search.parent == nullptr || ReachedThroughLink(search)) return RecordKind::kExtended;
  return search.parent->listing.kind;
}

// Whether the folder is listed now: not when this walk has listed it before,
// and not when it cannot be known again and a link led to it.
bool IsFolderToList(FolderSearch& search) {
  Walk& walk = *search.walk;
  const FolderSearch* parent = search.parent;
  search.key = KeyOfFolder(search.listing.handle, parent != nullptr ? &parent->key : nullptr,
                           parent != nullptr ? &parent->last : nullptr, walk.queries);
  if (!IsKnown(search.key)) return !ReachedThroughLink(search);
  return walk.listed.insert(search.key).second;
}

FolderSearch* StartSearch(const std::string& pattern, FolderEntry& first, FolderSearch* parent,
                          const WalkSettings& settings, const FolderQueries& queries) {
  // A pattern without the suffix would name entries by wildcard, not a folder.
  if (!EndsWithPatternSuffix(pattern)) return nullptr;
  const std::string folder = pattern.substr(0, pattern.size() - kPatternSuffixSize);
  auto search = std::make_unique<FolderSearch>();
  if (parent != nullptr && IsChildPath(folder, *parent)) {
    search->parent = parent;
    search->walk = parent->walk;
  } else {
    search->own_walk = std::make_unique<Walk>(settings.read_ahead, queries);
    search->walk = search->own_walk.get();
  }
  if (!SetFolderPath(folder, *search)) return nullptr;
  Walk& walk = *search->walk;
  const auto started = std::chrono::steady_clock::now();
  if (!OpenListing(walk.path, FirstRecordKind(*search), walk.buffer, search->listing,
                   walk.queries.list_folder))
    return nullptr;
  if (!IsFolderToList(*search) || !DeliverNextEntry(*search, first)) {
    CloseListing(search->listing);
    return nullptr;
  }
  NoteSearchStarted(*search, started);
  return search.release();
}

}  // namespace

PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent) {
  // The listing has just delivered the entry with its attributes, under its
  // own name: also one that the lookup cannot find as itself, such as a name
  // ending in a dot or a space, which another system made.
  if (parent != nullptr && IsChildPath(path, *parent))
    return IsFolder(parent->last) ? PathStatus::kFolder : PathStatus::kFile;
  return StatusOfNamedPath(path);
}

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent) {
  return StartSearch(pattern, first, parent, WalkSettings(), SystemFolderQueries());
}

FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings) {
  return StartSearch(pattern, first, nullptr, settings, SystemFolderQueries());
}

FolderSearch* StartWalkSearch(const std::string& pattern, FolderEntry& first,
                              const WalkSettings& settings, const FolderQueries& queries) {
  return StartSearch(pattern, first, nullptr, settings, queries);
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  return DeliverNextEntry(search, next);
}

void CloseFolderSearch(FolderSearch* search) {
  CloseListing(search->listing);
  delete search;
}

}  // namespace tressik
