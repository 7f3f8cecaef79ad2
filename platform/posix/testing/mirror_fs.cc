// A read-only FUSE file system of the tests' own that mirrors a folder and,
// on request, behaves as awkward file systems do, without touching anything
// outside its own mount:
//
//   mirror_fs [--renumber] [--resolve-links] [--delay-ms=N] [--log=FILE]
//             SOURCE MOUNT_POINT
//
// --renumber       a folder closed gets a new inode number when it is looked
//                  up next, as on file systems that number what the kernel
//                  brings into memory once the kernel has dropped it; the
//                  kernel is made to look every name up each time it meets
//                  it, and so drops what it had of the folder
// --resolve-links  a link is served as what it leads to, so a link to a
//                  folder is a folder, with its target's inode number, at
//                  a place of its own
// --delay-ms=N     every answer waits N milliseconds first
// --log=FILE       one line per folder opened and per listing call: the
//                  operation, the calling thread's id, the folder's path
//                  below SOURCE and, for listings, the position asked for
//
// It mounts, then goes to the background; unmounting the mount point ends it.
// SOURCE and FILE must be absolute paths. Places longer than the system's
// limit on a path are mirrored too.
#define FUSE_USE_VERSION 34

#include <dirent.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
  bool renumber = false;
  bool resolve_links = false;
  int delay_ms = 0;
  std::string log;
  std::string source;
  std::string mount_point;
};

Options options;
FILE* log_file = nullptr;
// Each node's path below the source ("" for the root), by node id; 0 is
// unused. One thread answers every request.
std::vector<std::string> paths = {"", ""};
// The node a lookup of each path hands out.
std::map<std::string, fuse_ino_t> node_of_path;
// A listing as it was when its folder was opened: names and types.
struct Listing {
  std::vector<std::pair<std::string, unsigned char>> entries;
};

void Wait() {
  if (options.delay_ms > 0) usleep(static_cast<useconds_t>(options.delay_ms) * 1000);
}

void Log(fuse_req_t req, const char* operation, const std::string& path, off_t offset) {
  if (log_file == nullptr) return;
  std::fprintf(log_file, "%s %d /%s %lld\n", operation, static_cast<int>(fuse_req_ctx(req)->pid),
               path.c_str(), static_cast<long long>(offset));
  std::fflush(log_file);
}

std::string Join(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

// Opens the folder `path` below the source with `flags`, a piece of the path
// at a time so that no piece is longer than the system takes. -1 on failure.
int OpenSourceFolder(const std::string& path, int flags) {
  int fd = open(options.source.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t at = 0; fd >= 0 && at < path.size();) {
    // As many whole names as stay well within the limit, and at least one.
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    for (std::size_t next; end < path.size(); end = next) {
      next = path.find('/', end + 1);
      if (next == std::string::npos) next = path.size();
      if (next - at >= PATH_MAX / 2) break;
    }
    const int next =
        openat(fd, path.substr(at, end - at).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    at = end + 1;
  }
  if (fd < 0 || (flags & O_PATH) != 0) return fd;
  const int opened = openat(fd, ".", flags | O_DIRECTORY | O_CLOEXEC);
  close(fd);
  return opened;
}

// The status of `path` below the source, through links when they are served
// resolved.
bool StatusOf(const std::string& path, struct stat& status) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int fd = OpenSourceFolder(folder, O_PATH);
  if (fd < 0) return false;
  const int flags = options.resolve_links ? 0 : AT_SYMLINK_NOFOLLOW;
  const bool found = fstatat(fd, name.empty() ? "." : name.c_str(), &status,
                             name.empty() ? AT_EMPTY_PATH | flags : flags) == 0;
  close(fd);
  return found;
}

// The node that a lookup of `path` hands out.
fuse_ino_t NodeFor(const std::string& path) {
  const auto known = node_of_path.find(path);
  if (known != node_of_path.end()) return known->second;
  paths.push_back(path);
  return node_of_path[path] = paths.size() - 1;
}

std::string PathOf(fuse_ino_t node) { return paths[node]; }

// What the kernel is told of `node`: the source's status, with the node's
// own number where numbers change, the source's inode number otherwise.
void Present(fuse_ino_t node, struct stat& status) {
  if (options.renumber) status.st_ino = node;
}

// With --renumber the kernel asks again each time it meets a name.
double Timeout() { return options.renumber ? 0.0 : 1.0; }

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  Wait();
  fuse_entry_param entry{};
  const std::string path = Join(PathOf(parent), name);
  if (!StatusOf(path, entry.attr)) return (void)fuse_reply_err(req, ENOENT);
  entry.ino = NodeFor(path);
  Present(entry.ino, entry.attr);
  entry.attr_timeout = entry.entry_timeout = Timeout();
  fuse_reply_entry(req, &entry);
}

void Forget(fuse_req_t req, fuse_ino_t, uint64_t) { fuse_reply_none(req); }

void GetAttr(fuse_req_t req, fuse_ino_t node, fuse_file_info*) {
  Wait();
  struct stat status;
  if (!StatusOf(PathOf(node), status)) return (void)fuse_reply_err(req, ENOENT);
  Present(node, status);
  fuse_reply_attr(req, &status, Timeout());
}

void ReadLink(fuse_req_t req, fuse_ino_t node) {
  Wait();
  const std::string path = PathOf(node);
  const std::size_t slash = path.rfind('/');
  const int fd = OpenSourceFolder(slash == std::string::npos ? "" : path.substr(0, slash), O_PATH);
  char target[PATH_MAX];
  const ssize_t size =
      fd < 0 ? -1
             : readlinkat(fd, path.substr(slash == std::string::npos ? 0 : slash + 1).c_str(),
                          target, sizeof target - 1);
  if (fd >= 0) close(fd);
  if (size < 0) return (void)fuse_reply_err(req, EINVAL);
  target[size] = '\0';
  fuse_reply_readlink(req, target);
}

void OpenDir(fuse_req_t req, fuse_ino_t node, fuse_file_info* file) {
  Wait();
  const std::string path = PathOf(node);
  Log(req, "opendir", path, 0);
  const int fd = OpenSourceFolder(path, O_RDONLY);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return (void)fuse_reply_err(req, ENOENT);
  }
  auto* listing = new Listing;
  for (const dirent* entry; (entry = readdir(dir)) != nullptr;) {
    unsigned char type = entry->d_type;
    struct stat status;
    if (type == DT_LNK && options.resolve_links &&
        fstatat(dirfd(dir), entry->d_name, &status, 0) == 0)
      type = S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
    listing->entries.emplace_back(entry->d_name, type);
  }
  closedir(dir);
  file->fh = reinterpret_cast<uint64_t>(listing);
  fuse_reply_open(req, file);
}

void ReadDir(fuse_req_t req, fuse_ino_t node, size_t size, off_t offset, fuse_file_info* file) {
  Wait();
  Log(req, "readdir", PathOf(node), offset);
  const auto* listing = reinterpret_cast<const Listing*>(file->fh);
  std::vector<char> buffer(size);
  std::size_t used = 0;
  for (std::size_t at = static_cast<std::size_t>(offset); at < listing->entries.size(); ++at) {
    struct stat status {};
    status.st_ino = at + 1;
    status.st_mode = static_cast<mode_t>(listing->entries[at].second) << 12;
    const std::size_t entry_size =
        fuse_add_direntry(req, buffer.data() + used, size - used,
                          listing->entries[at].first.c_str(), &status, static_cast<off_t>(at + 1));
    if (entry_size > size - used) break;
    used += entry_size;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

// With --renumber, a folder once closed is a new node with a new number
// when it is looked up next: the kernel then drops what it had of it.
void ReleaseDir(fuse_req_t req, fuse_ino_t node, fuse_file_info* file) {
  delete reinterpret_cast<Listing*>(file->fh);
  if (options.renumber) {
    const auto known = node_of_path.find(paths[node]);
    if (known != node_of_path.end() && known->second == node) node_of_path.erase(known);
  }
  fuse_reply_err(req, 0);
}

bool ParseOptions(int argc, char** argv) {
  std::vector<std::string> free;
  for (int at = 1; at < argc; ++at) {
    const std::string argument = argv[at];
    if (argument == "--renumber")
      options.renumber = true;
    else if (argument == "--resolve-links")
      options.resolve_links = true;
    else if (argument.rfind("--delay-ms=", 0) == 0)
      options.delay_ms = std::atoi(argument.c_str() + 11);
    else if (argument.rfind("--log=", 0) == 0)
      options.log = argument.substr(6);
    else if (argument.rfind("--", 0) == 0)
      return false;
    else
      free.push_back(argument);
  }
  if (free.size() != 2 || free[0].empty() || free[0][0] != '/') return false;
  options.source = free[0];
  options.mount_point = free[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ParseOptions(argc, argv)) {
    std::fprintf(stderr,
                 "usage: mirror_fs [--renumber] [--resolve-links] [--delay-ms=N] [--log=FILE] "
                 "SOURCE MOUNT_POINT\n");
    return 2;
  }
  if (!options.log.empty() && (log_file = std::fopen(options.log.c_str(), "ae")) == nullptr) {
    std::perror(options.log.c_str());
    return 1;
  }
  fuse_lowlevel_ops operations{};
  operations.lookup = Lookup;
  operations.forget = Forget;
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.releasedir = ReleaseDir;
  char program[] = "mirror_fs";
  char option[] = "-o";
  char mount_options[] = "ro,fsname=mirror_fs,subtype=mirror_fs";
  char* fuse_argv[] = {program, option, mount_options};
  fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
  fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
  if (session == nullptr) return 1;
  if (fuse_session_mount(session, options.mount_point.c_str()) != 0) return 1;
  fuse_daemonize(0);
  fuse_set_signal_handlers(session);
  const int result = fuse_session_loop(session);
  fuse_remove_signal_handlers(session);
  fuse_session_unmount(session);
  fuse_session_destroy(session);
  return result == 0 ? 0 : 1;
}
