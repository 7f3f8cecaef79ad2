// The walk's thread, and the program's thread waiting for it.
#include "platform/posix/walk_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace tressik::posix {
namespace {

// How long a cancelled walk may take to notice and close its folders.
constexpr std::chrono::milliseconds kStopGrace(250);

// Whether the walk has ended. It lives in RunWalkShowing's frame, which
// never returns before the walk's thread has ended: a thread left behind
// ends with the process.
struct WalkEnd {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};

struct WalkThread {
  const std::function<void()>* walk;
  WalkEnd* end;
};

void* RunWalkThread(void* data) {
  auto* thread = static_cast<WalkThread*>(data);
  (*thread->walk)();
  std::lock_guard<std::mutex> lock(thread->end->mutex);
  thread->end->ended = true;
  thread->end->changed.notify_all();
  return nullptr;
}

bool Await(WalkEnd& end, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(end.mutex);
  return end.changed.wait_for(lock, limit, [&end] { return end.ended; });
}

}  // namespace

void EndProgramNow() { _exit(0); }

bool RunWalkShowing(WalkProgress& progress, const std::function<void()>& walk,
                    const ShowProgress& show, const std::function<void()>& end_program) {
  WalkEnd end;
  WalkThread thread = {&walk, &end};
  // The walk keeps its own stack, so the thread's default stack serves any
  // depth of folders. A plain POSIX thread: nothing of it needs a type the
  // sanitizers would look up, which with no descriptor to spare they cannot.
  pthread_t walker;
  if (pthread_create(&walker, nullptr, RunWalkThread, &thread) != 0) {
    walk();  // no thread to be had: the walk, unseen, as it always was
    return true;
  }
  if (!Await(end, kShowProgressAfter)) {
    const AwaitWalkEnd await_end = [&end](std::chrono::milliseconds limit) {
      return Await(end, limit);
    };
    if (show(progress, await_end)) {
      progress.cancelled.store(true, std::memory_order_relaxed);
      // Nothing is shown any more; the process holds no more than the walk's
      // folders, which end with it.
      if (!Await(end, kStopGrace)) end_program();
    }
  }
  pthread_join(walker, nullptr);
  return !progress.cancelled.load(std::memory_order_relaxed);
}

}  // namespace tressik::posix
