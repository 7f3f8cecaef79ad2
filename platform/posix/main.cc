// Start-up on POSIX systems: forms the command line that Windows would hand
// over for the same arguments, cuts off the program name and runs.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/command_line.h"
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
  const std::string command_line = tressik::FormCommandLine(argc, argv);
  return tressik::WinMain(nullptr, nullptr, tressik::FindCommandTail(command_line.c_str()), 0);
}
