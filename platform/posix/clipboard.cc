// Without a desktop there is no clipboard: it can never be opened, so the
// copy ends at its first step. The rest keeps the calls well defined.
#include "platform/clipboard.h"

namespace tressik {

bool OpenClipboard() { return false; }
bool EmptyClipboard() { return false; }
bool SetClipboardData(unsigned /*format*/, GlobalHandle /*memory*/) { return false; }
void CloseClipboard() {}
std::size_t MultiByteToWideChar(const char* /*text*/, std::size_t /*size*/, char16_t* /*units*/,
                                std::size_t /*capacity*/) {
  return 0;
}

}  // namespace tressik
