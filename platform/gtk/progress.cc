// A long walk on a desktop shows the module's progress window; without one,
// the POSIX layer's line on a terminal.
#include "platform/progress.h"

#include "platform/gtk/desktop_loader.h"
#include "platform/posix/walk_thread.h"

namespace tressik {
namespace {

struct Watched {
  const WalkProgress& progress;
  const posix::AwaitWalkEnd& await_end;
};

void ReadCounts(void* context, TressikProgressCounts* counts) {
  const WalkProgress& progress = static_cast<Watched*>(context)->progress;
  *counts = {progress.folders.load(std::memory_order_relaxed),
             progress.files.load(std::memory_order_relaxed),
             progress.extensions.load(std::memory_order_relaxed)};
}

int HasEnded(void* context) {
  return static_cast<Watched*>(context)->await_end(std::chrono::milliseconds(0)) ? 1 : 0;
}

}  // namespace

bool RunWalk(WalkProgress& progress, const char* caption, const std::function<void()>& walk) {
  return posix::RunWalkShowing(
      progress, walk, [caption](const WalkProgress& shown, const posix::AwaitWalkEnd& await_end) {
        // Opened only now, so that a quick walk pays nothing for it.
        const TressikDesktop* desktop = Desktop();
        if (desktop == nullptr) return posix::ShowProgressLine(shown, await_end);
        Watched watched = {shown, await_end};
        const TressikWalkWatch watch = {ReadCounts, HasEnded, &watched};
        return desktop->ShowProgress(caption, &watch) != 0;
      });
}

}  // namespace tressik
