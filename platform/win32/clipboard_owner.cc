// The program's clipboard owner window and the opening of the clipboard.
#include "platform/win32/clipboard_owner.h"

#include <windows.h>

#include <cwchar>

#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

// Long enough for a clipboard manager or another program to finish what it
// does with the clipboard, short enough that nobody waits for the box.
constexpr DWORD kLongestWaitMs = 500;
constexpr DWORD kWaitBetweenTriesMs = 10;

// Windows lists a clipboard opened without a window among the causes of the
// clipboard calls failing. The window lives as long as the program, so that
// the clipboard keeps an owner while it holds the program's text.
HWND OwnerWindow() {
  static const HWND owner = ::CreateWindowExW(0, L"STATIC", L"Tressik clipboard owner", 0, 0, 0, 0,
                                              0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return owner;
}

}  // namespace

bool OpenClipboardForProgram() {
  const HWND owner = OwnerWindow();
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (::OpenClipboard(owner)) return true;
    if (::GetTickCount64() - start >= kLongestWaitMs) return false;
    ::Sleep(kWaitBetweenTriesMs);
  }
}

bool ClipboardHoldsText(const std::string& text) {
  const std::wstring units = FromAnsiCodePage(text);
  if (!OpenClipboardForProgram()) return false;
  bool holds = false;
  if (const HANDLE memory = ::GetClipboardData(CF_UNICODETEXT)) {
    const SIZE_T size = ::GlobalSize(memory);
    if (const auto* held = static_cast<const wchar_t*>(::GlobalLock(memory))) {
      holds = size / sizeof(wchar_t) > units.size() &&
              std::wmemcmp(held, units.c_str(), units.size() + 1) == 0;
      ::GlobalUnlock(memory);
    }
  }
  ::CloseClipboard();
  return holds;
}

}  // namespace tressik
