// How a helper warms one folder on POSIX systems.
#include "platform/posix/read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/common/entry_rules.h"
#include "platform/posix/file_system_kind.h"
#include "platform/posix/folder_reader.h"

namespace tressik {
namespace {

constexpr std::size_t kHelperBufferSize = 32 * 1024;
// A helper that finds more subfolders than this in one folder leaves the
// rest of the folder for later, so that the queue grows with the depth of the
// tree rather than with the size of its folders.
constexpr std::size_t kMostChildrenAtOnce = 64;
// The longest listing a helper keeps for the walk, some 15,000 entries: a
// bigger folder the walk lists itself, a buffer at a time.
constexpr std::size_t kMostListingBytes = 256 * 1024;

// Whether the entry just read leads to a folder, as the walk would see it:
// through links, which the walk follows on the file systems it warms.
bool IsFolderEntry(int fd, const dirent64& record) {
  if (record.d_type == DT_DIR) return true;
  if (record.d_type != DT_LNK && record.d_type != DT_UNKNOWN) return false;
  struct stat status;
  return fstatat(fd, record.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// A folder on another device than the one that listed it may lie on a file
// system that the walk does not enter, or where warming does not help.
bool WorthWarming(int fd, dev_t device, std::uint64_t parent_device) {
  if (device == parent_device) return true;
  const FileSystemKind kind = KindOfFileSystem(fd);
  return !kind.made_up_by_kernel && kind.keeps_listings;
}

bool FirstVisit(WarmedFolders& warmed, dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(warmed.mutex);
  return InsertFolderId(warmed.ids, device, inode);
}

}  // namespace

void WarmFolder(const FolderInWalkOrder& entry, WarmedFolders& warmed,
                std::vector<FolderInWalkOrder>& found, const std::atomic<bool>& stopping) {
  const FolderToWarm& folder = entry.folder;
  const bool rest = folder.offset != 0;
  const int fd = OpenFolderAt(AT_FDCWD, folder.path.c_str());
  if (fd < 0) return;
  struct stat status;
  const bool admitted = fstat(fd, &status) == 0 &&
                        WorthWarming(fd, status.st_dev, folder.parent_device) &&
                        (rest || FirstVisit(warmed, status.st_dev, status.st_ino)) &&
                        (!rest || lseek(fd, static_cast<off_t>(folder.offset), SEEK_SET) >= 0);
  // The rest of a folder stands where its next subfolder will, and its
  // subfolders follow on from there.
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  thread_local std::vector<char> buffer(kHelperBufferSize);
  // A whole folder's listing, for the walk, which then need not list it
  // again; built where the last one was, and kept in a string of its size.
  thread_local std::string listed;
  listed.clear();
  bool keeping = !rest;
  std::size_t needing_descriptor = 0;
  std::size_t taken = 0;
  bool at_end = false;
  while (admitted && taken < kMostChildrenAtOnce && !stopping.load(std::memory_order_relaxed)) {
    const ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got <= 0) {
      at_end = got == 0;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += record->d_reclen;
      if (keeping) {
        KeepEntry(listed, needing_descriptor, record->d_type, record->d_name);
        if (listed.size() > kMostListingBytes) {
          keeping = false;
          std::string().swap(listed);
        }
      }
      if (IsDotOrDotDot(record->d_name) || HoldsWildcard(record->d_name) ||
          !IsFolderEntry(fd, *record))
        continue;
      std::string path = folder.path + "/" + record->d_name;
      if (path.size() >= PATH_MAX) continue;  // no open by path reaches it
      std::string order = prefix;
      AppendOrderIndex(order, index++);
      found.push_back({{std::move(path), {}, 0, status.st_dev}, std::move(order)});
      if (++taken == kMostChildrenAtOnce) {
        std::string rest_order = prefix;
        AppendOrderIndex(rest_order, index);
        found.push_back(
            {{folder.path, {}, record->d_off, folder.parent_device}, std::move(rest_order)});
        break;
      }
    }
  }
  if (at_end && keeping)
    KeepListing(warmed.listings, VersionOf(status), {listed, needing_descriptor});
  close(fd);
}

namespace {

ReadAheadLimits WithHelpers(std::size_t helpers) {
  ReadAheadLimits limits;
  limits.helpers = helpers;
  // Half the usual window: the listings of the folders ahead are kept for
  // the walk, and half still keeps every helper busy. Twice this many
  // lookups after a listing was kept, the walk has passed its folder
  // (KeptListings::most_lookups_since_kept).
  limits.window = 2048;
  return limits;
}

}  // namespace

ReadAhead::ReadAhead(std::vector<FolderToWarm> seeds, std::size_t helpers)
    : pool(InWalkOrder(std::move(seeds)), WithHelpers(helpers),
           [this](const FolderInWalkOrder& folder, std::vector<FolderInWalkOrder>& found,
                  const std::atomic<bool>& stopping) {
             WarmFolder(folder, warmed, found, stopping);
           }) {}

}  // namespace tressik
