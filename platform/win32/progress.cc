// A long walk on Windows: the walk on a thread of its own, and after half a
// second a small window of the program's with its counts and Cancel, which
// goes when the walk ends and the box, centred in the same place, follows.
#include "platform/progress.h"

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/common/progress_text.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

constexpr DWORD kShowAfterMs = 500;
constexpr UINT kRefreshMs = 200;  // a few times a second
constexpr DWORD kStopGraceMs = 250;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr WORD kCountIds[] = {101, 102, 103};  // folders, files, extensions

struct Shown {
  const WalkProgress* progress;
  bool cancelled;
};

// The progress window's template in dialog units, in the dialog font, which
// the system scales to the screen.
DialogTemplate ProgressTemplate(const std::wstring& caption) {
  const wchar_t* names[] = {L"Folders looked at", L"Files looked at", L"Extensions found"};
  DialogTemplate words;
  AppendDword(words, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  AppendDword(words, 0);
  words.insert(words.end(), {8, 0, 0, 180, 92});  // items; place and size
  words.insert(words.end(), {0, 0});              // no menu, the dialog class
  AppendText(words, caption);
  words.push_back(8);
  AppendText(words, L"MS Shell Dlg");
  AppendItem(words, SS_LEFT | SS_NOPREFIX, {10, 8, 160, 10}, 100, kStaticClass,
             L"Looking for file extensions\u2026");
  for (short row = 0; row < 3; ++row) {
    const short y = static_cast<short>(24 + 12 * row);
    AppendItem(words, SS_LEFT, {10, y, 100, 10}, 0xFFFF, kStaticClass, names[row]);
    AppendItem(words, SS_RIGHT, {110, y, 60, 10}, kCountIds[row], kStaticClass, L"0");
  }
  AppendItem(words, BS_PUSHBUTTON | WS_TABSTOP, {120, 70, 50, 14}, IDCANCEL, kButtonClass,
             L"Cancel");
  return words;
}

void ShowCounts(HWND window, const WalkProgress& progress) {
  const std::uint64_t counts[] = {progress.folders.load(std::memory_order_relaxed),
                                  progress.files.load(std::memory_order_relaxed),
                                  progress.extensions.load(std::memory_order_relaxed)};
  for (int row = 0; row < 3; ++row)
    ::SetDlgItemTextW(window, kCountIds[row], FromUtf8(GroupDigits(counts[row])).c_str());
}

// Centred in the work area of the monitor the pointer is on, where the box
// that follows is centred too.
void Centre(HWND window) {
  POINT pointer{0, 0};
  ::GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  RECT frame;
  ::GetWindowRect(window, &frame);
  const RECT& area = monitor.rcWork;
  ::SetWindowPos(window, nullptr,
                 area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                 area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      ::SetWindowLongPtrW(window, DWLP_USER, lparam);
      ShowCounts(window, *reinterpret_cast<Shown*>(lparam)->progress);
      Centre(window);
      ::SetTimer(window, kRefreshTimer, kRefreshMs, nullptr);
      return TRUE;
    }
    case WM_TIMER: {
      const auto* shown = reinterpret_cast<const Shown*>(::GetWindowLongPtrW(window, DWLP_USER));
      ShowCounts(window, *shown->progress);
      return TRUE;
    }
    case WM_COMMAND:  // Cancel, Escape and the close button alike
      if (LOWORD(wparam) == IDCANCEL)
        reinterpret_cast<Shown*>(::GetWindowLongPtrW(window, DWLP_USER))->cancelled = true;
      return TRUE;
    default:
      return FALSE;
  }
}

// Shows the window until the walk ends (`ended` is set) or the user cancels;
// true for a cancel. The window is gone when it returns.
bool ShowProgressWindow(const WalkProgress& progress, const char* caption, HANDLE ended) {
  Shown shown{&progress, false};
  const DialogTemplate words = ProgressTemplate(FromAnsiCodePage(caption));
  const HWND window =
      ::CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                   nullptr, ProgressProcedure, reinterpret_cast<LPARAM>(&shown));
  if (window == nullptr) {
    ::WaitForSingleObject(ended, INFINITE);  // nothing to show: the walk goes on unseen
    return false;
  }
  ::ShowWindow(window, SW_SHOWNORMAL);
  while (!shown.cancelled) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG message;
    while (!shown.cancelled && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (::IsDialogMessageW(window, &message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  ::KillTimer(window, kRefreshTimer);
  ::DestroyWindow(window);
  return shown.cancelled;
}

}  // namespace

bool RunWalk(WalkProgress& progress, const char* caption, const std::function<void()>& walk) {
  const HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ended == nullptr) {
    walk();
    return true;
  }
  // The walk keeps its own stack, so a thread's default stack serves any
  // depth of folders.
  std::thread walker([&walk, ended] {
    walk();
    ::SetEvent(ended);
  });
  if (::WaitForSingleObject(ended, kShowAfterMs) != WAIT_OBJECT_0 &&
      ShowProgressWindow(progress, caption, ended)) {
    progress.cancelled.store(true, std::memory_order_relaxed);
    // A walk still inside a call to the system (a folder on a slow share) is
    // not waited for: nothing is shown any more, and the run ends here.
    if (::WaitForSingleObject(ended, kStopGraceMs) != WAIT_OBJECT_0)
      ::TerminateProcess(::GetCurrentProcess(), 0);
  }
  walker.join();
  ::CloseHandle(ended);
  return !progress.cancelled.load(std::memory_order_relaxed);
}

}  // namespace tressik
