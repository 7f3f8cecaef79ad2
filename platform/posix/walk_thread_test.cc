// The walk's thread and the showing of its progress, with stand-in walks.
#include "platform/posix/walk_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tressik::posix {
namespace {

using std::chrono::milliseconds;

struct Shown {
  int times = 0;
  bool saw_end = false;
};

// Records that it was called, and waits for the walk's end like a window.
ShowProgress Recording(Shown& shown, bool cancel) {
  return [&shown, cancel](const WalkProgress&, const AwaitWalkEnd& await_end) {
    ++shown.times;
    if (cancel) return true;
    while (!await_end(milliseconds(50))) {
    }
    shown.saw_end = true;
    return false;
  };
}

TEST(WalkThread, AQuickWalkShowsNothing) {
  WalkProgress progress;
  Shown shown;
  bool walked = false;
  EXPECT_TRUE(RunWalkShowing(
      progress, [&] { walked = true; }, Recording(shown, false)));
  EXPECT_TRUE(walked);
  EXPECT_EQ(shown.times, 0);
}

TEST(WalkThread, ALongWalkIsShownUntilItEnds) {
  WalkProgress progress;
  Shown shown;
  EXPECT_TRUE(RunWalkShowing(
      progress, [] { std::this_thread::sleep_for(kShowProgressAfter * 3); },
      Recording(shown, false)));
  EXPECT_EQ(shown.times, 1);
  EXPECT_TRUE(shown.saw_end);
}

TEST(WalkThread, ACancelStopsTheWalkAndIsReported) {
  WalkProgress progress;
  Shown shown;
  std::atomic<bool> stopped{false};
  bool ended_program = false;
  EXPECT_FALSE(RunWalkShowing(
      progress,
      [&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!CancelRequested(progress) && std::chrono::steady_clock::now() < give_up)
          std::this_thread::sleep_for(milliseconds(5));
        stopped = CancelRequested(progress);
      },
      Recording(shown, true), [&] { ended_program = true; }));
  EXPECT_EQ(shown.times, 1);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(ended_program);
}

TEST(WalkThread, AWalkStuckInACallIsNotWaitedForAfterACancel) {
  WalkProgress progress;
  Shown shown;
  bool ended_program = false;
  // A call that takes two seconds and takes no notice of the cancel.
  RunWalkShowing(
      progress, [] { std::this_thread::sleep_for(std::chrono::seconds(2)); },
      Recording(shown, true), [&] { ended_program = true; });
  EXPECT_TRUE(ended_program);
}

}  // namespace
}  // namespace tressik::posix
