// Without a desktop there is no clipboard: it can never be opened, so the
// copy ends at its first step. The rest keeps the calls well defined.
#include "platform/clipboard.h"

#include <cstdlib>

namespace tressik {

bool OpenClipboard() { return false; }
bool EmptyClipboard() { return false; }
GlobalHandle GlobalAlloc(unsigned /*flags*/, std::size_t size) { return std::calloc(size, 1); }
void* GlobalLock(GlobalHandle memory) { return memory; }
void GlobalUnlock(GlobalHandle /*memory*/) {}
bool SetClipboardData(unsigned /*format*/, GlobalHandle /*memory*/) { return false; }
void GlobalFree(GlobalHandle memory) { std::free(memory); }
void CloseClipboard() {}

}  // namespace tressik
