// Start-up on POSIX systems. The system hands the paths over already apart,
// one an argument, so each argument is walked as the path it is; nothing is
// joined into a command line and cut again.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "app/win_main.h"

namespace {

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
  signal(SIGPIPE, SIG_IGN);  // a reader that stops early must not end the run
  // The first argument is the program's name; a program may be started with none.
  if (argc < 1) return tressik::RunWithPaths(0, nullptr);
  return tressik::RunWithPaths(argc - 1, argv + 1);
}
