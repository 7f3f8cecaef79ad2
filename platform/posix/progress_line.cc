// The progress line on a terminal: rewritten in place, erased at the end.
#include <unistd.h>

#include <string>

#include "platform/common/progress_text.h"
#include "platform/posix/walk_thread.h"

namespace tressik::posix {
namespace {

// A few times a second: the counts move, the terminal is not flooded.
constexpr std::chrono::milliseconds kRefresh(250);

// Back to the line's start, the text, and the rest of the line cleared; a
// failed write shows nothing and costs nothing.
void Rewrite(const std::string& text) {
  const std::string line = "\r" + text + "\x1b[K";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) return;
}

}  // namespace

bool ShowProgressLine(const WalkProgress& progress, const AwaitWalkEnd& await_end) {
  // Scripts and pipes see exactly what they did before: nothing.
  if (isatty(STDERR_FILENO) != 1) {
    while (!await_end(std::chrono::hours(1))) {
    }
    return false;
  }
  do {
    Rewrite("Tressik: " + DescribeProgress(progress.folders.load(std::memory_order_relaxed),
                                           progress.files.load(std::memory_order_relaxed),
                                           progress.extensions.load(std::memory_order_relaxed)));
  } while (!await_end(kRefresh));
  Rewrite("");  // gone before the list is printed
  return false;
}

}  // namespace tressik::posix
