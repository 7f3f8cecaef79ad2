// A long walk on a desktop shows the module's progress window; without one,
// the POSIX layer's line on a terminal.
#include "platform/progress.h"

#include "platform/gtk/desktop_loader.h"
#include "platform/posix/walk_thread.h"

namespace tressik {

bool RunWalk(WalkProgress& progress, const std::function<void()>& walk) {
  return posix::RunWalkShowing(progress, walk,
                               [](const WalkProgress& shown, const posix::AwaitWalkEnd& await_end) {
                                 // Opened only now, so that a quick walk pays nothing for it.
                                 if (Desktop() == nullptr)
                                   return posix::ShowProgressLine(shown, await_end);
                                 while (!await_end(std::chrono::hours(1))) {
                                 }
                                 return false;
                               });
}

}  // namespace tressik
