// Private mount namespaces and FUSE mounts for the tests.
#include "platform/posix/testing/mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/testing/test_tree.h"

namespace tressik::test_tree {
namespace {

// A failed stat yields device 0, so a missing folder and a missing parent compare equal and
// MountWith reports that nothing was mounted.
dev_t DeviceOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// Returns "" when the file cannot be opened; a read error ends the loop and keeps what was read so
// far.
std::string ReadFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[4096];
  for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  if (fd >= 0) close(fd);
  return text;
}

// Looks only in these four folders, not along PATH.
bool IsProgram(const std::string& program) {
  for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
    if (access((folder + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

std::string EnterOwnMountNamespace() {
  if (geteuid() != 0) return "not root";
  // The new namespace still shares mount propagation with the old one until "/" is made private
  // below; only then do later mounts stay out of everyone else's view.
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("mounts not private: ") + std::strerror(errno);
  return "";
}

std::string MountWith(const std::vector<std::string>& argv, const std::string& folder) {
  // For "/tmp/t/slow" the parent is "/tmp/t" and the log "/tmp/t/mount.log".
  const std::string parent = folder.substr(0, folder.rfind('/'));
  // A FUSE file system's process stays behind with the output it was given:
  // a file, not the pipe that a run reads to its end.
  const std::string log = parent + "/mount.log";
  // The shell passes `argv` as "$0" "$@" and exec replaces itself, so the exit code is the mount
  // program's own.
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >'" + log + "' 2>&1"};
  command.insert(command.end(), argv.begin(), argv.end());
  const Run run = RunProgram(command);
  // An exit code of 0 alone is not enough: `folder` must also lie on another device than its
  // parent.
  if (run.exit_code != 0 || DeviceOf(folder) == DeviceOf(parent))
    return argv[0] + " failed (" + std::to_string(run.exit_code) + "): " + ReadFile(log);
  return "";
}

void Unmount(const std::string& folder) {
  // A busy mount is detached lazily instead.
  if (umount2(folder.c_str(), 0) != 0) umount2(folder.c_str(), MNT_DETACH);
}

std::string MissingPrograms(const std::vector<std::string>& programs) {
  std::string missing;
  for (const std::string& program : programs)
    if (!IsProgram(program)) missing += (missing.empty() ? "" : " ") + program;
  return missing;
}

void Stop(pid_t pid) {
  // A pid of 0 or -1 would make kill signal a whole process group or every process.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace tressik::test_tree
