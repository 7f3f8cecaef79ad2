// Movable memory objects are plain heap blocks here: nothing moves them, so
// locking is only handing out the address.
#include <cstdlib>

#include "platform/clipboard.h"

namespace tressik {

GlobalHandle GlobalAlloc(unsigned /*flags*/, std::size_t size) { return std::calloc(size, 1); }
void* GlobalLock(GlobalHandle memory) { return memory; }
void GlobalUnlock(GlobalHandle /*memory*/) {}
void GlobalFree(GlobalHandle memory) { std::free(memory); }

}  // namespace tressik
