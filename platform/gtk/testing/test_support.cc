// What the desktop tests share: helper programs, a virtual X server, the
// runs to go through.
#include "platform/gtk/testing/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/posix/testing/test_tree.h"

extern char** environ;

namespace tressik::desktop_test {

// Copies the current environ, then applies each change in order: every entry that starts with the
// name plus "=" is erased, and the change is appended only when it has an "=". For {"DISPLAY",
// "A=1"}, "DISPLAY=:0" is dropped and any old "A=..." gives way to "A=1". Matching on "DISPLAY="
// leaves "DISPLAY_X=1" alone.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    for (auto entry = environment.begin(); entry != environment.end();) {
      entry = entry->compare(0, name.size() + 1, name + "=") == 0 ? environment.erase(entry)
                                                                  : entry + 1;
    }
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

pid_t Spawn(const std::vector<std::string>& argv, int out, int err,
            const std::vector<std::string>& environment) {
  // Everything the child needs is made before the fork: after it, in a
  // process with threads, the child may only call what is safe in a signal.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> variables;
  for (const std::string& variable : environment) {
    variables.push_back(const_cast<char*>(variable.c_str()));
  }
  variables.push_back(nullptr);
  // An empty list means the inherited environment, not an empty one.
  char** const envp = environment.empty() ? environ : variables.data();
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid != 0) return pid;  // the parent, or -1
  // A group of its own lets WaitFor's kill(-pid) reach whatever the helper starts in turn.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the tests ended before the prctl
  // The copies on 1 and 2 carry no close-on-exec flag, so they survive execvpe while the O_CLOEXEC
  // originals close.
  dup2(out, 1);
  dup2(err, 2);
  execvpe(args[0], args.data(), envp);
  _exit(127);
}

pid_t SpawnToFiles(const std::vector<std::string>& argv, const std::string& out_path,
                   const std::string& err_path, const std::vector<std::string>& environment) {
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // If either file fails to open, no child is started. The parent closes its copies either way;
  // the child keeps its own on 1 and 2.
  const pid_t pid = out >= 0 && err >= 0 ? Spawn(argv, out, err, environment) : -1;
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  return pid;
}

int WaitFor(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A child killed by signal 9 gives 128 + 9 = 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The group kill takes the child's descendants too. The direct kill reaches a child that has
    // not yet made its own group. The blocking waitpid then reaps it.
    if (Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    Sleep(milliseconds(10));
  }
}

Output Capture(const std::vector<std::string>& argv, seconds limit,
               const std::vector<std::string>& environment) {
  const Clock::time_point deadline = Clock::now() + limit;
  int pipe_ends[2];
  // Without a pipe the result is the default: exit code -1, no output, nothing started.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn(argv, pipe_ends[1], null, environment);
  // The parent's write end is closed so that read returns 0 once every holder of the child's end
  // has closed it or exited.
  close(pipe_ends[1]);
  close(null);
  Output output;
  pollfd readable = {pipe_ends[0], POLLIN, 0};
  // The 50 ms poll timeout lets the deadline be checked even while the helper writes nothing. A
  // poll error ends reading.
  while (pid > 0 && Clock::now() < deadline && poll(&readable, 1, 50) >= 0) {
    if (readable.revents == 0) continue;
    char buffer[65536];
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  // The same deadline is used here: if reading used it all up, WaitFor kills the helper and its
  // group at once and gives -1.
  if (pid > 0) output.exit_code = WaitFor(pid, deadline);
  return output;
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Without PATH, /usr/bin and /bin are searched. Empty entries are skipped, and a file that is
// there but not executable does not count.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string Missing(const std::vector<std::string>& programs) {
  std::string missing;
  for (const std::string& program : programs) {
    // For {"sway", "wtype"} with neither found, the result is "sway wtype".
    if (!OnPath(program)) missing += (missing.empty() ? "" : " ") + program;
  }
  return missing;
}

std::string ReportWithoutDisplay(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TRESSIK_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // Both names lack "=", so both variables are removed: the program finds no display and prints
  // its report on standard output.
  return Capture(argv, seconds(30), EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY"})).out;
}

std::vector<Case> MakeCases(const std::string& root) {
  std::string thousands;
  test_tree::MakeFolder(root + "/many");
  // Files f.x1000 to f.x3999 give 3,000 extensions of four digits each, so the expected lines
  // "x1000" to "x3999" come in the same order whether sorted as text or as numbers.
  for (int line = 1000; line < 4000; ++line) {
    test_tree::MakeFile(root + "/many/f.x" + std::to_string(line));
    thousands += "x" + std::to_string(line) + "\n";
  }
  test_tree::MakeFolder(root + "/mixed");
  test_tree::MakeMixedTree(root + "/mixed");
  return {
      {"mixed tree", {root + "/mixed"}, test_tree::MixedTreeReport()},
      {"no argument", {}, "Drag files"},
      {"3,000 lines", {root + "/many"}, thousands},
  };
}

XServer StartXServer(int width, int height) {
  XServer server;
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return server;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);  // it reports every busy display
  // The descriptor it writes its display number to must stay open in it.
  const int write_end = fcntl(ready[1], F_DUPFD, 3);
  server.pid =
      Spawn({"Xvfb", "-displayfd", std::to_string(write_end), "-nolisten", "tcp", "-noreset",
             "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24"},
            null, null);
  // The tests' write ends are closed so that, if Xvfb dies before writing, read sees the end of
  // the pipe instead of waiting.
  close(write_end);
  close(ready[1]);
  close(null);
  std::string number;
  pollfd readable = {ready[0], POLLIN, 0};
  char digit;
  // Reads one byte at a time up to the newline, each wait at most 10 s. "99\n" gives ":99"; if
  // nothing is read, display stays empty.
  while (poll(&readable, 1, 10000) > 0 && read(ready[0], &digit, 1) == 1 && digit != '\n') {
    number += digit;
  }
  close(ready[0]);
  if (!number.empty()) server.display = ":" + number;
  return server;
}

void StopXServer(XServer& server) {
  // A server that never started or was already stopped is skipped. The pid is reset below, so a
  // second call does nothing.
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  WaitFor(server.pid, Clock::now() + seconds(5));
  server.pid = -1;
}

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // After E0, A0..BF rules out overlong three-byte forms; after ED, 80..9F rules out surrogates;
  // after F0, 90..BF rules out overlong four-byte forms; after F4, 80..8F keeps to U+10FFFF.
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  // C0 and C1 could only start overlong two-byte forms, so they fall to the else branch, as do
  // lone continuation bytes 80..BF and F5..FF.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid: a lone E9 at the end needs three bytes
  // and gets 0.
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

}  // namespace

std::string AsValidUtf8(const std::string& report) {
  std::string valid;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t length = SequenceLength(report, at);
    if (length == 0) {
      valid += "\xef\xbf\xbd";
      // Only one byte is dropped, so the byte after a bad lead is tried again as a lead: "\xe9\n"
      // becomes EF BF BD followed by "\n".
      ++at;
    } else {
      valid.append(report, at, length);
      at += length;
    }
  }
  return valid;
}

std::vector<pid_t> Keepers() {
  std::vector<pid_t> keepers;
  // The "=" after each column name drops the header line, leaving pairs of pid and state.
  std::istringstream pids(Capture({"ps", "-e", "-o", "pid=,stat="}).out);
  pid_t pid;
  std::string state;
  while (pids >> pid >> state) {
    if (state[0] == 'Z') continue;
    char exe[4096];
    // readlink adds no terminating null, so only `length` bytes are used. A process that has ended
    // or cannot be inspected gives -1 and is skipped. Matching the full TRESSIK_KEEPER path leaves
    // out keepers of other builds.
    const ssize_t length =
        readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
    if (length > 0 && std::string(exe, static_cast<std::size_t>(length)) == TRESSIK_KEEPER) {
      keepers.push_back(pid);
    }
  }
  return keepers;
}

bool AwaitNoKeeper(Clock::duration limit) {
  return Await([] { return Keepers().empty(); }, limit);
}

int EndKeepers() {
  const std::vector<pid_t> keepers = Keepers();
  for (pid_t keeper : keepers) kill(keeper, SIGKILL);
  AwaitNoKeeper(seconds(5));
  // The count is of keepers found, whether or not all of them ended within the 5 s wait.
  return static_cast<int>(keepers.size());
}

std::string DescriptorTarget(pid_t pid, int fd) {
  char target[4096];
  // The link in /proc, such as "/dev/null" for a descriptor opened on it. At most 4095 bytes are
  // kept.
  const ssize_t length =
      readlink(("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).c_str(), target,
               sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

std::string WorkingFolder(pid_t pid) {
  char folder[4096];
  const ssize_t length =
      readlink(("/proc/" + std::to_string(pid) + "/cwd").c_str(), folder, sizeof folder - 1);
  return length > 0 ? std::string(folder, static_cast<std::size_t>(length)) : "";
}

void Sleep(Clock::duration duration) { std::this_thread::sleep_for(duration); }

}  // namespace tressik::desktop_test
