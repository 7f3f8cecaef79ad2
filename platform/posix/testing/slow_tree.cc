// The slow tree: made, then mirrored late.
#include "platform/posix/testing/slow_tree.h"

#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik::test_tree {

// Files are named from their number J as fJ.xL with L = J % extensions, e.g. files=5, extensions=3
// gives f0.x0 f1.x1 f2.x2 f3.x0 f4.x1.
std::string MountSlowTree(const std::string& mirror_fs, const std::string& root,
                          const SlowTree& shape) {
  // An empty mirror path means the mirror program was not built.
  if (mirror_fs.empty()) return "built without libfuse3";
  const std::string source = root + "/source";
  MakeFolder(source);
  for (int folder = 0; folder < shape.folders; ++folder) {
    const std::string path = source + "/d" + std::to_string(folder);
    MakeFolder(path);
    for (int file = 0; file < shape.files; ++file)
      MakeFile(path + "/f" + std::to_string(file) + ".x" + std::to_string(file % shape.extensions));
  }
  MakeFolder(root + "/slow");
  // The mirror's delay comes from `shape`.
  return MountWith(
      {mirror_fs, "--delay-ms=" + std::to_string(shape.delay_ms), source, root + "/slow"},
      root + "/slow");
}

}  // namespace tressik::test_tree
