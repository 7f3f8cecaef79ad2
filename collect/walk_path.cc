#include "collect/walk_path.h"

#include <cstring>

#include "platform/file_system.h"

namespace tressik {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// path + "\" + name, in a single allocation sized once and filled with plain
// copies: this runs once per entry.
std::string ChildPath(const std::string& path, const char* name) {
  const std::size_t name_size = std::strlen(name);
  std::string child(path.size() + 1 + name_size, '\\');
  path.copy(child.data(), path.size());
  std::memcpy(child.data() + path.size() + 1, name, name_size);
  return child;
}

void WalkFolder(ExtensionSet& set, const std::string& path) {
  FolderEntry entry;
  // The pattern is a temporary, gone as soon as the search has started.
  FolderSearch* search = StartFolderSearch(path + "\\*.*", entry);
  if (search == nullptr) return;
  do {
    if (!IsDotOrDotDot(entry.name)) WalkPath(set, ChildPath(path, entry.name));
  } while (ContinueFolderSearch(*search, entry));
  CloseFolderSearch(search);
}

}  // namespace

void WalkPath(ExtensionSet& set, std::string path) {
  switch (QueryPathStatus(path)) {
    case PathStatus::kFailed:
      return;
    case PathStatus::kFile:
      AddExtension(set, path);
      return;
    case PathStatus::kFolder:
      WalkFolder(set, path);
      return;
  }
}

}  // namespace tressik
