// Start-up on POSIX systems: forms the command line that Windows would hand
// over for the same arguments, cuts off the program name and runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "app/command_line.h"
#include "app/win_main.h"

namespace {

void RaiseSoftLimit(int resource, rlim_t wanted) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0) return;
  const rlim_t raised = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < raised) {
    limit.rlim_cur = raised;
    setrlimit(resource, &limit);
  }
}

// Each folder on the way down holds a descriptor and a few hundred bytes of
// stack, so a deep tree needs as many descriptors as it has levels, and more
// stack than the usual 8 MiB once it is some ten thousand levels deep. The
// main thread's stack grows up to the soft limit in force when it grows.
void RaiseLimitsForDeepTrees() {
  RaiseSoftLimit(RLIMIT_NOFILE, RLIM_INFINITY);
  RaiseSoftLimit(RLIMIT_STACK, rlim_t{1} << 30);
}

// With a standard descriptor closed, the next folder opened would take its
// number, and the report would later be written to whatever held it.
void KeepStandardDescriptorsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR | O_NOCTTY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardDescriptorsTaken();
  RaiseLimitsForDeepTrees();
  signal(SIGPIPE, SIG_IGN);  // a reader that stops early must not end the run
  const std::string command_line = tressik::FormCommandLine(argc, argv);
  return tressik::WinMain(nullptr, nullptr, tressik::FindCommandTail(command_line.c_str()), 0);
}
