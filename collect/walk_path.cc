#include "collect/walk_path.h"

#include <cstring>

#include "platform/file_system.h"

namespace tressik {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// path + "\" + name, in a single allocation: this runs once per entry. The
// appends copy through the library's memcpy; a copy the compiler expands
// inline for a name of up to 259 bytes costs more than the call.
std::string ChildPath(const std::string& path, const char* name) {
  const std::size_t name_size = std::strlen(name);
  std::string child;
  child.reserve(path.size() + 1 + name_size);
  child.append(path).push_back('\\');
  child.append(name, name_size);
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
