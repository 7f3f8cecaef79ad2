// Writing the list to standard output, whatever kind of output it is.
#include "platform/posix/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tressik {
namespace {

// Waits until a non-blocking output can take more; false when it never will.
bool WaitUntilWritable() {
  struct pollfd output = {STDOUT_FILENO, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&output, 1, -1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Writes all of `text`; 0 when it was written, the error that stopped it otherwise.
int WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable()) continue;
      return errno;
    }
    if (written == 0) return EIO;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

void WriteToStandardOutput(const char* text) {
  const int error = WriteAll(text);
  if (error == 0 || error == EPIPE) return;
  std::fprintf(stderr, "tressik: cannot write the list: %s\n", std::strerror(error));
  std::exit(1);
}

}  // namespace tressik
