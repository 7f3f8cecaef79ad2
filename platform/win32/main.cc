// Start-up on Windows. The tail that the runtime's start-up code hands over
// is not used: it is cut from the command line by other rules than the
// program's own (it splits a program name at a quote inside it, and at bytes
// above 0x7F), so the tail is cut here from the whole command line instead.
//
// The command line is taken as Unicode and converted here rather than
// through GetCommandLineA, which puts a look-alike in the place of a
// character that the ANSI code page cannot hold: a fullwidth quote would come
// back as a quote and cut the paths apart wrongly. In the UTF-8 code page
// every character converts; in another, "?" stands for what does not, and the
// file system layer is handed the paths as the command line spells them.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/win_main.h"
#include "platform/win32/named_paths.h"
#include "platform/win32/wide_text.h"

namespace {

// A DLL that the program or the system loads later comes from the system's
// own folder only, never from the folder the program was started in (a
// Downloads folder, say). Windows 7 has the call only with an update, so it
// is looked up rather than imported.
void LoadLibrariesFromSystemFolderOnly() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return;
  const auto set_directories = reinterpret_cast<SetDirectories>(
      reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (set_directories != nullptr) set_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The paths of the command line, cut apart by the program's own rules in
// UTF-8, which spells every one of them and cuts them as the code page does:
// a space or a quote is the same byte in both, and no other character gives
// one.
std::vector<std::wstring> PathsOf(const std::wstring& command_line) {
  std::vector<std::wstring> paths;
  const std::string utf8 = tressik::ToUtf8(command_line);
  tressik::SplitCommandTail(tressik::FindCommandTail(utf8.c_str()), [&paths](std::string token) {
    paths.push_back(tressik::FromUtf8(token));
  });
  return paths;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*runtime_tail*/, int show) {
  LoadLibrariesFromSystemFolderOnly();
  const std::wstring wide_command_line = ::GetCommandLineW();
  if (::GetACP() != CP_UTF8) tressik::RememberCommandLinePaths(PathsOf(wide_command_line));
  const std::string command_line = tressik::ToAnsiCodePage(wide_command_line);
  return tressik::WinMain(instance, previous, tressik::FindCommandTail(command_line.c_str()), show);
}
