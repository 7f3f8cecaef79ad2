// The program's entry: one run from the command-line tail to the exit code.
#pragma once

namespace tressik {

// One whole run: walks every path of the command-line tail `lpCmdLine`,
// copies the report to the clipboard and shows it, and returns 0 once the
// box has been dismissed. A walk that the user cancels ends the run at once:
// no copy, no box, and 0 all the same. The other parameters are ignored.
int WinMain(void* hInstance, void* hPrevInstance, const char* lpCmdLine, int nCmdShow);

}  // namespace tressik
