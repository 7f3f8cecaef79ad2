// Fixture trees, and runs of the program, for the POSIX tests.
#include "platform/posix/testing/test_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace tressik::test_tree {
namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("fixture: " + what);
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

}  // namespace

std::string MakeTempFolder(const std::string& parent) {
  std::string name = parent + "/tressikXXXXXX";
  Check(mkdtemp(name.data()) != nullptr, "mkdtemp");
  Check(chmod(name.c_str(), 0755) == 0, "chmod");
  return name;
}

std::string TmpfsOrTmp() {
  struct statfs status;
  constexpr long kTmpfs = 0x01021994;
  return statfs("/dev/shm", &status) == 0 && status.f_type == kTmpfs ? "/dev/shm" : "/tmp";
}

void RemoveTree(const std::string& path) {
  const std::string command = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
  Check(std::system(command.c_str()) == 0, "remove " + path);
}

void MakeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  Check(fd >= 0, "file " + path);
  close(fd);
}

void MakeFolder(const std::string& path) { Check(mkdir(path.c_str(), 0755) == 0, "mkdir " + path); }

void MakeLink(const std::string& target, const std::string& path) {
  Check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
}

void MakeFifo(const std::string& path) { Check(mkfifo(path.c_str(), 0644) == 0, "fifo " + path); }

void MakeDeepTree(const std::string& top, int levels, const std::string& name,
                  const std::string& leaf) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  Check(fd >= 0, "open " + top);
  for (int level = 0; level < levels; ++level) {
    Check(mkdirat(fd, name.c_str(), 0755) == 0, "mkdirat");
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    Check(child >= 0, "openat");
    fd = child;
  }
  const int file = openat(fd, leaf.c_str(), O_CREAT | O_WRONLY, 0644);
  Check(file >= 0, "leaf");
  close(file);
  close(fd);
}

void MakeMixedTree(const std::string& root) {
  const std::string r = root + "/";
  MakeFolder(r + "My.Docs");
  MakeFile(r + "My.Docs/README");
  MakeFile(r + "My.Docs/notes.md");
  MakeFile(r + ".hidden");
  MakeFile(r + "draft.");
  MakeFile(r + "Upper.TXT");
  MakeFile(r + "lower.txt");
  MakeFile(r + "name with spaces.doc x");
  MakeFile(r + "\xe9t\xe9.\xff\xfe");
  MakeFile(r + "star*.png");
  MakeFile(r + "what?.jpg");
  MakeFile(r + "back\\slash.rs");
  MakeFile(r + "a.b\\c");
  MakeLink("lower.txt", r + "link.lnk");
  // The folder behind linked.dir can be reached only through the link: a walk
  // passes over the folder whose name holds "*" on its own path.
  MakeFolder(r + "wild*");
  MakeFolder(r + "wild*/target");
  MakeFile(r + "wild*/target/README");
  MakeLink("wild*/target", r + "linked.dir");
  MakeLink("nowhere", r + "dangling.dang");
  MakeFifo(r + "fifo.pipe");
  MakeFolder(r + "empty");
  MakeFolder(r + "cycle");
  MakeFile(r + "cycle/plain");
  MakeLink("../cycle", r + "cycle/loop.up");
  MakeFolder(r + "locked");
  MakeFile(r + "locked/secret.key");
  // Nobody but root may list it; its owner may still empty it.
  Check(chmod((r + "locked").c_str(), 0300) == 0, "chmod locked");
  MakeFolder(r + "deep");
  // 300 levels of 15-byte names: a path longer than the system's limit.
  MakeDeepTree(r + "deep", 300, "level_of_a_tree", "bottom.deep");
}

std::string MixedTreeReport() {
  // "dir\README" comes through the link linked.dir; "up\plain" would come
  // from walking the cycle through its link, which must not happen. "key"
  // lies in the folder that only root may list.
  std::string report = std::string("\n(null)\nDocs\\README\nTXT\nb\\c\ndeep\ndir\\README\n") +
                       "doc x\nhidden\nkey\nlnk\nmd\npipe\nrs\ntxt\n\xff\xfe\n";
  if (geteuid() != 0) report.erase(report.find("key\n"), 4);
  return report;
}

Run RunProgram(const std::vector<std::string>& argv, bool as_nobody) {
  std::vector<std::string> command;
  if (as_nobody && geteuid() == 0)
    command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  command.insert(command.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (std::string& arg : command) args.push_back(arg.data());
  args.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec, so that only the copies on 1 and 2 reach the program, and
  // nothing it leaves running keeps the pipes open.
  Check(pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // Nothing the test process holds, or inherited, reaches the program: a
  // run under a tight limit on descriptors has just its own three.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  Check(spawned == 0, "spawn " + command[0]);
  Run run;
  run.out = ReadAll(out[0]);  // the output is small enough not to fill the other pipe
  run.err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

int OpenDescriptors() {
  DIR* fds = opendir("/proc/self/fd");
  int count = 0;
  while (readdir(fds) != nullptr) ++count;
  closedir(fds);
  return count;
}

int RunningThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

}  // namespace tressik::test_tree
