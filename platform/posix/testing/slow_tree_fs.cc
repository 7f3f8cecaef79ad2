// A FUSE file system for the tests of a long walk: a made-up tree whose
// folders take their time to list, as those of a slow share do.
//
//   slow_tree_fs [--folders=N] [--files=N] [--extensions=N] [--delay-ms=N] MOUNTPOINT
//
// The root lists at once and holds the folders d0, d1, ...; each of them
// holds the empty files f0.x0, f1.x1, ... (the extension counting up to
// --extensions and starting over), and waits --delay-ms before it lists them.
// Everything else is as libfuse's own options say (-f to stay in front).
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Shape {
  long folders = 100;
  long files = 100;
  long extensions = 10;
  long delay_ms = 200;
};

Shape shape;

enum class Kind { kNone, kRoot, kFolder, kFile };

// What `path` names: "/", "/dK" or "/dK/fJ.xL", within the tree's shape.
Kind KindOf(const char* path) {
  if (std::strcmp(path, "/") == 0) return Kind::kRoot;
  char* end = nullptr;
  if (std::strncmp(path, "/d", 2) != 0) return Kind::kNone;
  const long folder = std::strtol(path + 2, &end, 10);
  if (end == path + 2 || folder < 0 || folder >= shape.folders) return Kind::kNone;
  if (*end == '\0') return Kind::kFolder;
  if (std::strncmp(end, "/f", 2) != 0) return Kind::kNone;
  const char* number = end + 2;
  const long file = std::strtol(number, &end, 10);
  if (end == number || file < 0 || file >= shape.files) return Kind::kNone;
  const std::string rest = ".x" + std::to_string(file % shape.extensions);
  return rest == end ? Kind::kFile : Kind::kNone;
}

int GetAttributes(const char* path, struct stat* status, fuse_file_info* /*file*/) {
  std::memset(status, 0, sizeof *status);
  switch (KindOf(path)) {
    case Kind::kNone:
      return -ENOENT;
    case Kind::kRoot:
    case Kind::kFolder:
      status->st_mode = S_IFDIR | 0555;
      status->st_nlink = 2;
      return 0;
    case Kind::kFile:
      status->st_mode = S_IFREG | 0444;
      status->st_nlink = 1;
      return 0;
  }
  return -ENOENT;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
               fuse_file_info* /*file*/, fuse_readdir_flags /*flags*/) {
  const Kind kind = KindOf(path);
  if (kind != Kind::kRoot && kind != Kind::kFolder) return -ENOTDIR;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  if (kind == Kind::kRoot) {
    for (long folder = 0; folder < shape.folders; ++folder)
      fill(buffer, ("d" + std::to_string(folder)).c_str(), nullptr, 0,
           static_cast<fuse_fill_dir_flags>(0));
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(shape.delay_ms));
  for (long file = 0; file < shape.files; ++file) {
    const std::string name =
        "f" + std::to_string(file) + ".x" + std::to_string(file % shape.extensions);
    fill(buffer, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  return 0;
}

// Takes the tree's own options out of `argv`, leaving libfuse's.
bool TakeShape(int& argc, char** argv) {
  const std::pair<const char*, long*> options[] = {{"--folders=", &shape.folders},
                                                   {"--files=", &shape.files},
                                                   {"--extensions=", &shape.extensions},
                                                   {"--delay-ms=", &shape.delay_ms}};
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    bool taken = false;
    for (const auto& [prefix, value] : options) {
      if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) continue;
      *value = std::strtol(argv[i] + std::strlen(prefix), nullptr, 10);
      taken = true;
    }
    if (!taken) argv[kept++] = argv[i];
  }
  argc = kept;
  return shape.folders >= 0 && shape.files >= 0 && shape.extensions > 0 && shape.delay_ms >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeShape(argc, argv)) return 2;
  fuse_operations operations = {};
  operations.getattr = GetAttributes;
  operations.readdir = ReadFolder;
  return fuse_main(argc, argv, &operations, nullptr);
}
