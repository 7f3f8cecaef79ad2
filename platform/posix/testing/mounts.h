// Mounts of the tests' own, in a mount namespace of the test process, so
// that nothing outlives the test: ramfs, and FUSE file systems of archives,
// of disk images and the tests' own (mirror_fs.cc).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tressik::test_tree {

// Moves the calling process, and whatever it starts from now on, into a
// mount namespace of its own, whose mounts nobody else sees. "" when it
// could, otherwise why not. Root only.
std::string EnterOwnMountNamespace();

// Runs `argv`, which mounts something on `folder`; "" when `folder` is then
// a mount point, otherwise what went wrong.
std::string MountWith(const std::vector<std::string>& argv, const std::string& folder);

// Ends a FUSE mount, and with it the file system's own process.
void Unmount(const std::string& folder);

// The programs in `programs` that are not installed, separated by spaces.
std::string MissingPrograms(const std::vector<std::string>& programs);

// Stops a process started for a test, and waits for it.
void Stop(pid_t pid);

}  // namespace tressik::test_tree
