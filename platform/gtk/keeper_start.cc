// Starts the keeper detached from the run and hands it the list.
#include "platform/gtk/keeper_start.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/gtk/module_folder.h"

namespace tressik {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kKeeperName[] = "tressik-keeper";

// The keeper's path: it lies in the module's own folder, in the build tree
// as where it is installed.
std::string KeeperPath() {
  const std::string folder = ModuleFolder();
  return folder.empty() ? "" : folder + kKeeperName;
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Waits until `fd` is ready for `events`; false at the deadline or on error.
bool AwaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd ready = {fd, events, 0};
    const int result = poll(&ready, 1, MillisecondsUntil(deadline));
    if (result > 0) return true;
    if (result == 0 || errno != EINTR) return false;
  }
}

// Writes all of `text` to the non-blocking socket `fd` before the deadline.
bool WriteAll(int fd, const std::string& text, Clock::time_point deadline) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t step = send(fd, text.data() + written, text.size() - written, MSG_NOSIGNAL);
    if (step > 0) {
      written += static_cast<std::size_t>(step);
    } else if (step < 0 && errno == EINTR) {
      continue;
    } else if (step < 0 && errno == EAGAIN) {
      if (!AwaitReady(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// In the grandchild, between fork and exec: only calls that are safe after a
// fork of a process with threads. The keeper works from the root folder, so
// that it holds no folder of the run's (the folder a file manager started it
// in may be on a stick to be unmounted). Its standard input is its end of
// the socket, its output and error go nowhere, and every other descriptor
// of the run is closed.
[[noreturn]] void BecomeKeeper(const char* path, char* const argv[], int socket_end, int nowhere) {
  if (chdir("/") != 0) _exit(127);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int end_signal : {SIGTERM, SIGHUP, SIGINT}) signal(end_signal, SIG_DFL);
  if (dup2(socket_end, STDIN_FILENO) < 0 || dup2(nowhere, STDOUT_FILENO) < 0 ||
      dup2(nowhere, STDERR_FILENO) < 0) {
    _exit(127);
  }
  close_range(3, ~0U, 0);
  execv(path, argv);
  _exit(127);
}

// Forks twice, so that the keeper is no child of the run, and leaves the
// run's session in between. True when the keeper was forked.
bool Launch(const std::string& path, const char* display_system, int socket_end) {
  char* const argv[] = {const_cast<char*>(kKeeperName), const_cast<char*>(display_system), nullptr};
  const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nowhere < 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    if (setsid() < 0) _exit(1);
    const pid_t keeper = fork();
    if (keeper == 0) BecomeKeeper(path.c_str(), argv, socket_end, nowhere);
    _exit(keeper > 0 ? 0 : 1);
  }
  close(nowhere);
  if (child < 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool StartKeeper(const char* display_system, const std::string& text,
                 std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  const std::string path = KeeperPath();
  if (path.empty() || access(path.c_str(), X_OK) != 0) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const bool launched = Launch(path, display_system, ends[1]);
  close(ends[1]);
  char answer = 0;
  const bool serving = launched && fcntl(ends[0], F_SETFL, O_NONBLOCK) == 0 &&
                       WriteAll(ends[0], text, deadline) && shutdown(ends[0], SHUT_WR) == 0 &&
                       AwaitReady(ends[0], POLLIN, deadline) && read(ends[0], &answer, 1) == 1 &&
                       answer == '1';
  close(ends[0]);
  return serving;
}

}  // namespace tressik
