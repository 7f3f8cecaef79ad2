// The program's entry: one run from the paths it is given to the exit code.
#pragma once

namespace tressik {

// One whole run: walks every path of the command-line tail `lpCmdLine`,
// copies the report to the clipboard and shows it, and returns 0 once the
// box has been dismissed. A walk that the user cancels ends the run at once:
// no copy, no box, and 0 all the same. The other parameters are ignored.
int WinMain(void* hInstance, void* hPrevInstance, const char* lpCmdLine, int nCmdShow);

// The same run for a system that hands the paths over already apart, as
// POSIX's argv does: each of the `count` texts of `paths` is walked as the
// one path it is, spaces and double quotes included, in order.
int RunWithPaths(int count, const char* const* paths);

}  // namespace tressik
