// The Windows message box.
#include "platform/message_box.h"

#include <windows.h>

namespace tressik {

int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style) {
  return ::MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

}  // namespace tressik
