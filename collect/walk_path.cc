// The depth-first walk of one path, on a stack of its own.
#include "collect/walk_path.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tressik {
namespace {

// A folder whose search is open: the search, and the length of the folder's
// path, to which the walk's path is cut back before each entry's name.
struct OpenFolder {
  FolderSearch* search;
  std::size_t path_size;
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Cuts `path` back to `size` bytes and appends "\" and `name`. The append
// copies through the library's memcpy: a copy the compiler expands inline for
// a name of bounded length costs more than the call, and this runs once per
// entry.
void SetChildPath(std::string& path, std::size_t size, const char* name) {
  path.resize(size);
  path.push_back('\\');
  path.append(name, std::strlen(name));
}

// The calls of the file system that a walk makes, each followed by the
// hook of its tests when it has `hooks` (null otherwise).
void AfterCall(const WalkHooks* hooks) {
  if (hooks != nullptr && hooks->after_each_call) hooks->after_each_call();
}

PathStatus Query(const WalkHooks* hooks, const std::string& path, FolderSearch* parent) {
  const PathStatus status = QueryPathStatus(path, parent);
  AfterCall(hooks);
  return status;
}

FolderSearch* Start(const WalkHooks* hooks, const std::string& pattern, FolderEntry& first,
                    FolderSearch* parent) {
  FolderSearch* search = parent == nullptr && hooks != nullptr && hooks->start_named_search
                             ? hooks->start_named_search(pattern, first)
                             : StartFolderSearch(pattern, first, parent);
  AfterCall(hooks);
  return search;
}

bool Continue(const WalkHooks* hooks, FolderSearch& search, FolderEntry& next) {
  const bool more = ContinueFolderSearch(search, next);
  AfterCall(hooks);
  return more;
}

void Close(const WalkHooks* hooks, FolderSearch* search) {
  CloseFolderSearch(search);
  AfterCall(hooks);
}

// Looks at `path`, found in `parent` or named on its own: adds the extension
// of a file, and starts the search of a folder, which then stands innermost in
// `open` with its first entry in `entry`. False when there is nothing to
// descend into.
bool VisitPath(const WalkHooks* hooks, ExtensionSet& set, std::string& path, FolderSearch* parent,
               std::vector<OpenFolder>& open, FolderEntry& entry, WalkProgress& progress) {
  switch (Query(hooks, path, parent)) {
    case PathStatus::kFailed:
      return false;
    case PathStatus::kFile:
      AddExtension(set, path);
      Bump(progress.files);
      progress.extensions.store(set.size(), std::memory_order_relaxed);
      return false;
    case PathStatus::kFolder:
      Bump(progress.folders);
      break;
  }
  const std::size_t size = path.size();
  path.append("\\*.*");  // the pattern lasts as long as the call that takes it
  FolderSearch* search = Start(hooks, path, entry, parent);
  path.resize(size);
  if (search == nullptr) return false;
  open.push_back({search, size});
  return true;
}

// Moves on to the next entry of the innermost open folder, closing each folder
// whose entries have run out on the way back up. False once every folder is
// closed.
bool NextEntry(const WalkHooks* hooks, std::vector<OpenFolder>& open, FolderEntry& entry) {
  while (!open.empty()) {
    if (Continue(hooks, *open.back().search, entry)) return true;
    Close(hooks, open.back().search);
    open.pop_back();
  }
  return false;
}

// Closes every open folder, innermost first, as a search with a parent must
// be closed before its parent.
void CloseAll(const WalkHooks* hooks, std::vector<OpenFolder>& open) {
  for (; !open.empty(); open.pop_back()) Close(hooks, open.back().search);
}

// Depth first, with the folders being listed on a stack of its own rather
// than the call stack, so that no depth of folders can exhaust it. All levels
// share one path: each entry's name replaces the one before it.
// The cancel is looked at before each entry: one relaxed load, and a walk
// in a folder of any size stops within one entry's calls.
void Walk(const WalkHooks* hooks, ExtensionSet& set, std::string path, WalkProgress& progress) {
  if (CancelRequested(progress)) return;
  std::vector<OpenFolder> open;
  FolderEntry entry;
  // Whenever `entry` holds an entry, it is one of the innermost open folder;
  // a folder just started holds its first.
  bool have_entry = VisitPath(hooks, set, path, nullptr, open, entry, progress);
  while (have_entry) {
    if (CancelRequested(progress)) return CloseAll(hooks, open);
    bool started = false;
    if (!IsDotOrDotDot(entry.name)) {
      const OpenFolder folder = open.back();
      SetChildPath(path, folder.path_size, entry.name);
      started = VisitPath(hooks, set, path, folder.search, open, entry, progress);
    }
    have_entry = started || NextEntry(hooks, open, entry);
  }
}

}  // namespace

void WalkPath(ExtensionSet& set, std::string path, WalkProgress& progress) {
  Walk(nullptr, set, std::move(path), progress);
}

void WalkPath(ExtensionSet& set, std::string path) {
  WalkProgress unwatched;
  Walk(nullptr, set, std::move(path), unwatched);
}

void WalkPath(ExtensionSet& set, std::string path, const WalkHooks& hooks) {
  WalkProgress unwatched;
  Walk(&hooks, set, std::move(path), unwatched);
}

}  // namespace tressik
