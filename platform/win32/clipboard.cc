// The Windows clipboard and the global memory objects it takes text in.
#include "platform/clipboard.h"

#include <windows.h>

#include <climits>

#include "platform/win32/clipboard_owner.h"

namespace tressik {

bool OpenClipboard() { return OpenClipboardForProgram(); }

bool EmptyClipboard() { return ::EmptyClipboard() != 0; }

GlobalHandle GlobalAlloc(unsigned flags, std::size_t size) { return ::GlobalAlloc(flags, size); }

void* GlobalLock(GlobalHandle memory) { return ::GlobalLock(memory); }

void GlobalUnlock(GlobalHandle memory) { ::GlobalUnlock(memory); }

bool SetClipboardData(unsigned format, GlobalHandle memory) {
  return ::SetClipboardData(format, memory) != nullptr;
}

void GlobalFree(GlobalHandle memory) { ::GlobalFree(memory); }

void CloseClipboard() { ::CloseClipboard(); }

std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units on Windows");
  if (size > INT_MAX || capacity > INT_MAX) return 0;
  const int written =
      ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size),
                            reinterpret_cast<wchar_t*>(units), static_cast<int>(capacity));
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

}  // namespace tressik
