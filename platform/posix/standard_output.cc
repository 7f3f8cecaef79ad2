#include "platform/posix/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tressik {

void WriteToStandardOutput(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace tressik
