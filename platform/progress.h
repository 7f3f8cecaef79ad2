// A walk that a user waits for: counters that the walk's thread bumps and
// the system's layer shows while it runs, and the user's request to stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tressik {

// Written by the walk's thread alone and read by whatever shows them, so a
// relaxed load and store is all a bump needs: no locked instruction on the
// walk's way.
struct WalkProgress {
  std::atomic<std::uint64_t> folders{0};     // folders looked at
  std::atomic<std::uint64_t> files{0};       // files looked at
  std::atomic<std::uint64_t> extensions{0};  // distinct extensions found
  // Set by the layer when the user cancels; the walk checks it before each
  // entry and stops.
  std::atomic<bool> cancelled{false};
};

inline void Bump(std::atomic<std::uint64_t>& counter) {
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

inline bool CancelRequested(const WalkProgress& progress) {
  return progress.cancelled.load(std::memory_order_relaxed);
}

// Runs `walk`, which fills `progress`, on a thread of its own, and meanwhile
// shows the progress when the walk takes longer than about half a second: a
// window captioned `caption` with a Cancel button on a desktop, a line on standard error when
// that is a terminal. Returns true once the walk has ended by itself, with
// nothing of the progress left on the screen; false when the user cancelled
// it, once the walk has stopped. A walk that does not stop soon after a
// cancel (a system call that waits on a slow share) is not waited for: the
// program then ends there, with exit code 0.
bool RunWalk(WalkProgress& progress, const char* caption, const std::function<void()>& walk);

}  // namespace tressik
