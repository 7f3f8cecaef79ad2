// A long walk on Windows.
#include "platform/progress.h"

namespace tressik {

bool RunWalk(WalkProgress& progress, const char* /*caption*/, const std::function<void()>& walk) {
  walk();
  return !progress.cancelled.load(std::memory_order_relaxed);
}

}  // namespace tressik
