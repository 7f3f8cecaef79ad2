// The keeper: a small program of its own that serves the list on the
// clipboard after the run has ended, until another program takes the
// clipboard, the display goes away or it is asked to end (SIGTERM, SIGHUP,
// SIGINT: their default action ends it, and the display cleans up).
//
// Usage: tressik-keeper x11|wayland, started by the desktop module with its
// standard input a socket: the list comes in until the module shuts its
// side, and one byte goes back, '1' once the keeper serves the clipboard,
// '0' when it cannot. The socket is closed then, so the keeper holds
// nothing of the run's.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/gtk/wayland_keeper.h"
#include "platform/gtk/x11_keeper.h"

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// Tells the module whether the keeper serves, and lets go of the socket.
void Answer(bool serving) {
  const char answer = serving ? '1' : '0';
  while (write(STDIN_FILENO, &answer, 1) < 0 && errno == EINTR) {
  }
  const int nowhere = open("/dev/null", O_RDONLY);
  if (nowhere >= 0) {
    dup2(nowhere, STDIN_FILENO);
    close(nowhere);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool wayland = std::strcmp(argv[1], "wayland") == 0;
  if (!wayland && std::strcmp(argv[1], "x11") != 0) return 2;
  signal(SIGPIPE, SIG_IGN);  // a reader that goes away early ends only its paste
  const std::string text = ReadAll(STDIN_FILENO);
  const bool serving = wayland ? tressik::TakeWaylandClipboard(text)  //
                               : tressik::TakeX11Clipboard(text);
  Answer(serving);
  if (!serving) return 1;
  if (wayland) {
    tressik::ServeWaylandClipboard();
  } else {
    tressik::ServeX11Clipboard();
  }
  return 0;
}
