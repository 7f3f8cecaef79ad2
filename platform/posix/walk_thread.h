// A walk on a thread of its own, while the program's thread shows how far it
// has come.
#pragma once

#include <chrono>
#include <functional>

#include "platform/progress.h"

namespace tressik::posix {

// How long a walk runs before anything of it is shown.
constexpr std::chrono::milliseconds kShowProgressAfter(500);

// Waits up to the given time for the walk to end; true once it has.
using AwaitWalkEnd = std::function<bool(std::chrono::milliseconds)>;

// Shows `progress` until the walk has ended (`await_end` says so) or the
// user cancels, and takes whatever it showed away again unless the box is
// to take its place. True when the user cancelled.
using ShowProgress =
    std::function<bool(const WalkProgress& progress, const AwaitWalkEnd& await_end)>;

// Ends the process at once with exit code 0, whatever its other threads do.
[[noreturn]] void EndProgramNow();

// RunWalk with `show` as the way to show a walk that takes longer than
// kShowProgressAfter. After a cancel the walk has a quarter of a second to
// stop; one that is still inside a system call then is left to the kernel,
// and `end_program` is called, which does not return but in tests.
bool RunWalkShowing(WalkProgress& progress, const std::function<void()>& walk,
                    const ShowProgress& show,
                    const std::function<void()>& end_program = EndProgramNow);

// The progress line on standard error when that is a terminal, otherwise
// nothing: the way to show a walk without a desktop. Never cancels.
bool ShowProgressLine(const WalkProgress& progress, const AwaitWalkEnd& await_end);

}  // namespace tressik::posix
