// Start-up on Windows. The tail that the runtime's start-up code hands over
// is not used: it is cut from the command line by other rules than the
// program's own (it splits a program name at a quote inside it, and at bytes
// above 0x7F), so the tail is cut here from the whole command line instead.
#include <windows.h>

#include "app/command_line.h"
#include "app/win_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*runtime_tail*/, int show) {
  return tressik::WinMain(instance, previous, tressik::FindCommandTail(::GetCommandLineA()), show);
}
