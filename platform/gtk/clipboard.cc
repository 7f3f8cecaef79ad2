// The clipboard of a desktop: the CLIPBOARD selection, which the desktop
// module serves. Without a desktop it can never be opened, as on any system
// without one. Selections have no lock, so opening succeeds whenever there is
// a desktop, and the text replaces the content only when it is handed over.
#include "platform/clipboard.h"

#include <cstring>

#include "platform/gtk/desktop_loader.h"

namespace tressik {

bool OpenClipboard() { return Desktop() != nullptr; }
bool EmptyClipboard() { return Desktop() != nullptr; }

bool SetClipboardData(unsigned format, GlobalHandle memory) {
  if (format != kClipboardText || memory == nullptr || Desktop() == nullptr) return false;
  const char* text = static_cast<const char*>(GlobalLock(memory));
  if (text == nullptr) return false;
  const bool taken = Desktop()->SetClipboardText(text, std::strlen(text)) != 0;
  GlobalUnlock(memory);
  if (!taken) return false;
  // The selection keeps its own copy, so the object, now the clipboard's, is
  // of no further use.
  GlobalFree(memory);
  return true;
}

void CloseClipboard() {}

// The selection takes the 8-bit text alone and offers it in every form a
// program asks for, so there is no Unicode text to place beside it.
std::size_t MultiByteToWideChar(const char* /*text*/, std::size_t /*size*/, char16_t* /*units*/,
                                std::size_t /*capacity*/) {
  return 0;
}

}  // namespace tressik
