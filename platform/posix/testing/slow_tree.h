// A slow file system for the tests of a long walk: a tree of the test's own
// seen through the tests' FUSE mirror, which answers every request late.
#pragma once

#include <string>

namespace tressik::test_tree {

struct SlowTree {
  int folders = 8;
  int files = 50;      // in each folder: f0.x0, f1.x1, ...
  int extensions = 3;  // x0 to x(extensions - 1), then over again
  int delay_ms = 60;   // before each answer of the file system
};

// Makes the tree in `root`/source and mounts it, slow, on `root`/slow, with
// the mirror program `mirror_fs`. "" when it is mounted, otherwise why not.
// The caller is in a mount namespace of its own, and unmounts.
std::string MountSlowTree(const std::string& mirror_fs, const std::string& root,
                          const SlowTree& shape);

}  // namespace tressik::test_tree
