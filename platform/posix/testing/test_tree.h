// Fixture trees on the real file system and runs of the real program, for
// the tests of the POSIX layer.
#pragma once

#include <string>
#include <vector>

namespace tressik::test_tree {

// A new empty folder in `parent` that everyone may enter; its path has no dot.
std::string MakeTempFolder(const std::string& parent = "/tmp");
// /dev/shm where it is a tmpfs, which lists the newest entry first; /tmp
// otherwise.
std::string TmpfsOrTmp();
void RemoveTree(const std::string& path);

void MakeFile(const std::string& path);
void MakeFolder(const std::string& path);
void MakeLink(const std::string& target, const std::string& path);
void MakeFifo(const std::string& path);
// `levels` nested folders named `name` below `top`, with `leaf` made as a file
// at the bottom. Works below the system's limit on path length.
void MakeDeepTree(const std::string& top, int levels, const std::string& name,
                  const std::string& leaf);

// The mixed tree the POSIX tests share, made in `root`, and the report that a
// walk of `root` with the rights of the tests gives.
void MakeMixedTree(const std::string& root);
std::string MixedTreeReport();

struct Run {
  int exit_code = -1;
  std::string out;
  std::string err;
};
// Runs `argv` and collects its output; with `as_nobody`, with the rights of
// an unprivileged user.
Run RunProgram(const std::vector<std::string>& argv, bool as_nobody = false);

int OpenDescriptors();
int RunningThreads();

}  // namespace tressik::test_tree
