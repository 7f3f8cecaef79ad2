// The holding list, reopening and the identity check.
#include "platform/posix/descriptor_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tressik {
namespace {

// Gives up the descriptor of the outermost folder that holds one, unless that
// is `keep`. False when there is none to give up.
bool GiveUpOutermost(DescriptorCache& cache, const CachedFolder* keep) {
  if (cache.holding.empty() || cache.holding.front() == keep) return false;
  GiveUpDescriptor(cache.holding.front()->reader);
  cache.holding.pop_front();
  return true;
}

// Takes `fd`, just opened for `folder`, which gave its descriptor up, when it
// is still the folder it was, and goes on in its listing where it left off.
bool TakeBack(DescriptorCache& cache, CachedFolder& folder, int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_dev != folder.device || status.st_ino != folder.inode ||
      !SeekToResume(folder.reader, fd)) {
    close(fd);
    return false;
  }
  Hold(cache, folder, fd);
  return true;
}

bool Reopen(DescriptorCache& cache, CachedFolder& folder, int base) {
  const int fd = OpenFolderIn(cache, base, folder.name.c_str(), folder.parent);
  return fd >= 0 && TakeBack(cache, folder, fd);
}

}  // namespace

int OpenFolderIn(DescriptorCache& cache, int base, const char* name,
                 const CachedFolder* base_folder) {
  for (;;) {
    const int fd = OpenFolderAt(base, name);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE)) return fd;
    if (!GiveUpOutermost(cache, base_folder)) return -1;
  }
}

void Hold(DescriptorCache& cache, CachedFolder& folder, int fd) {
  folder.reader.fd = fd;
  cache.holding.push_back(&folder);
  if (cache.holding.size() > cache.budget) GiveUpOutermost(cache, &folder);
}

int DescriptorOf(DescriptorCache& cache, CachedFolder& folder) {
  if (folder.reader.fd >= 0) return folder.reader.fd;
  std::vector<CachedFolder*> closed;  // innermost first
  CachedFolder* at = &folder;
  for (; at != nullptr && at->reader.fd < 0; at = at->parent) closed.push_back(at);
  int base = at == nullptr ? AT_FDCWD : at->reader.fd;
  for (auto level = closed.rbegin(); level != closed.rend(); ++level) {
    if (!Reopen(cache, **level, base)) return -1;
    base = (*level)->reader.fd;
  }
  return folder.reader.fd;
}

void ReopenParentFrom(DescriptorCache& cache, const CachedFolder& child) {
  CachedFolder* parent = child.parent;
  if (parent == nullptr || parent->reader.fd >= 0 || child.reader.fd < 0) return;
  const int fd = OpenFolderAt(child.reader.fd, "..");
  if (fd >= 0) TakeBack(cache, *parent, fd);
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
