// Without a desktop the message box is standard output: the text alone, byte
// for byte. A reader that went away early, or a closed output, ends the
// writing silently; the run goes on to its end.
#include "platform/message_box.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tressik {

int MessageBoxA(void* /*owner*/, const char* text, const char* /*caption*/, unsigned /*style*/) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
  return 1;  // OK
}

}  // namespace tressik
