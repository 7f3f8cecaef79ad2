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

// Whether the entry just read leads to a folder, as the walk would see it:
// through links, which the walk follows on the file systems it warms.
bool IsFolderEntry(int fd, const dirent64& record) {
  if (record.d_type == DT_DIR) return true;
  if (record.d_type != DT_LNK && record.d_type != DT_UNKNOWN) return false;
  struct stat status;
  return fstatat(fd, record.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// A folder on another device than the one that listed it may lie on a file
// system that the walk does not enter, or where warming does not help. Asked
// of the folder open as a place only, so that a file system whose listings
// go to its own process never has one of its folders opened by a helper.
bool WorthWarming(int place_fd, dev_t device, std::uint64_t parent_device) {
  if (device == parent_device) return true;
  const FileSystemKind kind = KindOfFileSystem(place_fd);
  return !kind.made_up_by_kernel && kind.keeps_listings;
}

// Opens the folder at `path` for listing when it is worth warming; its
// status goes to `status`. -1 otherwise.
int OpenToWarm(const std::string& path, std::uint64_t parent_device, struct stat& status) {
  const int place_fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (place_fd < 0) return -1;
  const int fd =
      fstat(place_fd, &status) == 0 && WorthWarming(place_fd, status.st_dev, parent_device)
          ? OpenFolderAt(place_fd, ".")
          : -1;
  close(place_fd);
  return fd;
}

bool FirstVisit(WarmedFolders& warmed, dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(warmed.mutex);
  return InsertFolder(warmed.folders, device, inode);
}

}  // namespace

void WarmFolder(const FolderInWalkOrder& entry, WarmedFolders& warmed,
                std::vector<FolderInWalkOrder>& found, const std::atomic<bool>& stopping) {
  const FolderToWarm& folder = entry.folder;
  // The rest of a folder the walk is in follows the entry `after`, which the
  // helper finds in a listing of its own, from the start: it never seeks in
  // a listing it did not read itself.
  const bool rest = folder.offset != 0 || !folder.after.empty();
  struct stat status;
  const int fd = OpenToWarm(folder.path, folder.parent_device, status);
  if (fd < 0) return;
  const bool admitted =
      (rest || FirstVisit(warmed, status.st_dev, status.st_ino)) &&
      (folder.offset == 0 || lseek(fd, static_cast<off_t>(folder.offset), SEEK_SET) >= 0);
  bool skipping = !folder.after.empty();
  // The rest of a folder stands where its next subfolder will, and its
  // subfolders follow on from there.
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  thread_local std::vector<char> buffer(kHelperBufferSize);
  ssize_t got = 0;
  std::size_t taken = 0;
  while (admitted && taken < kMostChildrenAtOnce && !stopping.load(std::memory_order_relaxed) &&
         (got = getdents64(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += record->d_reclen;
      if (skipping) {
        skipping = folder.after != record->d_name;
        continue;
      }
      if (IsDotOrDotDot(record->d_name) || HoldsStarOrQuestionMark(record->d_name) ||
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
  close(fd);
}

namespace {

ReadAheadLimits WithHelpers(std::size_t helpers) {
  ReadAheadLimits limits;
  limits.helpers = helpers;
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
