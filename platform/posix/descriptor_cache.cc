// The holding list, reopening and the identity check.
#include "platform/posix/descriptor_cache.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tressik {
namespace {

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// Gives up the descriptor of the outermost folder that holds one, unless that
// is `keep`. False when there is none to give up.
bool GiveUpOutermost(DescriptorCache& cache, const CachedFolder* keep) {
  const auto at = std::find_if(cache.holding.begin(), cache.holding.end(),
                               [keep](const CachedFolder* folder) { return folder != keep; });
  if (at == cache.holding.end()) return false;
  GiveUpDescriptor((*at)->reader);
  cache.holding.erase(at);
  return true;
}

void GiveUp(DescriptorCache& cache, CachedFolder& folder) {
  const auto at = std::find(cache.holding.begin(), cache.holding.end(), &folder);
  if (at == cache.holding.end()) return;
  GiveUpDescriptor(folder.reader);
  cache.holding.erase(at);
}

// Opens `path` in `base`, which `base_folder` holds (null for AT_FDCWD).
// Out of descriptors, it gives one of the other folders' up and tries again.
int OpenKeeping(DescriptorCache& cache, int base, const char* path,
                const CachedFolder* base_folder) {
  for (;;) {
    const int fd = OpenFolderAt(base, path);
    if (fd >= 0 || !OutOfDescriptors(errno)) return fd;
    if (!GiveUpOutermost(cache, base_folder)) return -1;
  }
}

// Takes `fd`, just opened for `folder`, which gave its descriptor up, when it
// is still the folder it was: the same identity, or, opened `by_names` from
// where it was found, the same device and looks.
bool TakeBack(DescriptorCache& cache, CachedFolder& folder, int fd, bool by_names) {
  struct stat status;
  bool same = fstat(fd, &status) == 0;
  if (same && !(IdentifyFolder(fd, status, folder.known_by_place) == folder.id)) {
    same = by_names && status.st_dev == folder.id.device && LooksOf(status) == folder.looks;
    if (same && !SeenRenumbering(cache, status.st_dev)) cache.renumbering.push_back(status.st_dev);
  }
  if (!same) {
    close(fd);
    return false;
  }
  Hold(cache, folder, fd);
  return true;
}

// The way to `folder` from its nearest ancestor that holds a descriptor:
// that ancestor (null for none: then the way starts with the path of the
// named folder) and the folders below it, outermost first.
CachedFolder* WayFromOpenAncestor(CachedFolder& folder, std::vector<CachedFolder*>& way) {
  CachedFolder* at = &folder;
  for (; at != nullptr && at->reader.fd < 0; at = at->parent) way.push_back(at);
  std::reverse(way.begin(), way.end());
  return at;
}

// The names of `way` from `from` on, joined by "/", as far as one path
// reaches; `end` is left after the last folder taken.
std::string JoinNames(const std::vector<CachedFolder*>& way, std::size_t from, std::size_t& end) {
  std::string path = way[from]->name;
  for (end = from + 1; end < way.size() && path.size() + 1 + way[end]->name.size() < PATH_MAX;
       ++end)
    path.append("/").append(way[end]->name);
  return path;
}

}  // namespace

bool SeenRenumbering(const DescriptorCache& cache, dev_t device) {
  return std::find(cache.renumbering.begin(), cache.renumbering.end(), device) !=
         cache.renumbering.end();
}

int OpenFolderIn(DescriptorCache& cache, CachedFolder& folder, const char* name) {
  const int base = DescriptorOf(cache, folder);
  if (base < 0) return -1;
  const int fd = OpenKeeping(cache, base, name, &folder);
  if (fd >= 0 || !OutOfDescriptors(errno)) return fd;
  GiveUp(cache, folder);
  std::vector<CachedFolder*> way;
  CachedFolder* ancestor = WayFromOpenAncestor(folder, way);
  std::size_t end = 0;
  std::string path = JoinNames(way, 0, end);
  if (end < way.size() || path.size() + 1 + std::strlen(name) >= PATH_MAX) return -1;
  path.append("/").append(name);
  return OpenFolderAt(ancestor == nullptr ? AT_FDCWD : ancestor->reader.fd, path.c_str());
}

void Hold(DescriptorCache& cache, CachedFolder& folder, int fd) {
  folder.reader.fd = fd;
  cache.holding.push_back(&folder);
  if (cache.holding.size() > cache.budget) GiveUpOutermost(cache, &folder);
}

int DescriptorOf(DescriptorCache& cache, CachedFolder& folder) {
  if (folder.reader.fd >= 0) return folder.reader.fd;
  std::vector<CachedFolder*> way;
  CachedFolder* ancestor = WayFromOpenAncestor(folder, way);
  // One open for as many levels as one path reaches, and the folder it
  // reaches checked; most ways take one.
  for (std::size_t from = 0, end = 0; from < way.size(); from = end) {
    const std::string path = JoinNames(way, from, end);
    const int base = ancestor == nullptr ? AT_FDCWD : ancestor->reader.fd;
    const int fd = OpenKeeping(cache, base, path.c_str(), ancestor);
    ancestor = way[end - 1];
    if (fd < 0 || !TakeBack(cache, *ancestor, fd, true)) return -1;
  }
  return folder.reader.fd;
}

void ReopenParentFrom(DescriptorCache& cache, const CachedFolder& child) {
  CachedFolder* parent = child.parent;
  if (parent == nullptr || parent->reader.fd >= 0 || child.reader.fd < 0 ||
      !MayNeedDescriptor(parent->reader))
    return;
  const int fd = OpenFolderAt(child.reader.fd, "..");
  if (fd >= 0) TakeBack(cache, *parent, fd, false);
}

void Release(DescriptorCache& cache, CachedFolder& folder) {
  if (folder.reader.fd < 0) return;
  // The innermost folder holds the last descriptor taken.
  const auto at = std::find(cache.holding.rbegin(), cache.holding.rend(), &folder);
  if (at != cache.holding.rend()) cache.holding.erase(std::next(at).base());
  close(folder.reader.fd);
  folder.reader.fd = -1;
}

}  // namespace tressik
