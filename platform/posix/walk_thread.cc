// The walk's thread, and the program's thread waiting for it.
#include "platform/posix/walk_thread.h"

#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tressik::posix {
namespace {

// How long a cancelled walk may take to notice and close its folders.
constexpr std::chrono::milliseconds kStopGrace(250);

// Whether the walk has ended, shared with its thread, which may outlive the
// wait for it when a cancel leaves it behind.
struct WalkEnd {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};

bool Await(WalkEnd& end, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(end.mutex);
  return end.changed.wait_for(lock, limit, [&end] { return end.ended; });
}

}  // namespace

void EndProgramNow() { _exit(0); }

bool RunWalkShowing(WalkProgress& progress, const std::function<void()>& walk,
                    const ShowProgress& show, const std::function<void()>& end_program) {
  auto end = std::make_shared<WalkEnd>();
  // The walk keeps its own stack, so the thread's default stack serves any
  // depth of folders.
  std::thread walker([&walk, end] {
    walk();
    std::lock_guard<std::mutex> lock(end->mutex);
    end->ended = true;
    end->changed.notify_all();
  });
  if (!Await(*end, kShowProgressAfter)) {
    const AwaitWalkEnd await_end = [&end](std::chrono::milliseconds limit) {
      return Await(*end, limit);
    };
    if (show(progress, await_end)) {
      progress.cancelled.store(true, std::memory_order_relaxed);
      // Nothing is shown any more; the process holds no more than the walk's
      // folders, which end with it.
      if (!Await(*end, kStopGrace)) end_program();
    }
  }
  walker.join();
  return !progress.cancelled.load(std::memory_order_relaxed);
}

}  // namespace tressik::posix
