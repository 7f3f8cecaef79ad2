// Without a desktop there is no clipboard.
#include "platform/posix/clipboard.h"

namespace tressik::posix {

bool OpenClipboard() { return false; }
bool EmptyClipboard() { return false; }
bool SetClipboardData(unsigned /*format*/, GlobalHandle /*memory*/) { return false; }
void CloseClipboard() {}
std::size_t MultiByteToWideChar(const char* /*text*/, std::size_t /*size*/, char16_t* /*units*/,
                                std::size_t /*capacity*/) {
  return 0;
}

}  // namespace tressik::posix
