// The Windows clipboard and the global memory objects it takes text in.
#include "platform/clipboard.h"

#include <windows.h>

namespace tressik {

// The program has no window, so the clipboard is opened without an owner.
bool OpenClipboard() { return ::OpenClipboard(nullptr) != 0; }

bool EmptyClipboard() { return ::EmptyClipboard() != 0; }

GlobalHandle GlobalAlloc(unsigned flags, std::size_t size) { return ::GlobalAlloc(flags, size); }

void* GlobalLock(GlobalHandle memory) { return ::GlobalLock(memory); }

void GlobalUnlock(GlobalHandle memory) { ::GlobalUnlock(memory); }

bool SetClipboardData(unsigned format, GlobalHandle memory) {
  return ::SetClipboardData(format, memory) != nullptr;
}

void GlobalFree(GlobalHandle memory) { ::GlobalFree(memory); }

void CloseClipboard() { ::CloseClipboard(); }

}  // namespace tressik
