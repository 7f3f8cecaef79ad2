// The clipboard of a desktop: the CLIPBOARD selection, which the desktop
// module serves; without a desktop, the POSIX layer's, which can never be
// opened. Selections have no lock, so opening succeeds whenever there is a
// desktop, and the text replaces the content only when it is handed over.
#include "platform/clipboard.h"

#include <cstring>

#include "platform/gtk/desktop_loader.h"
#include "platform/posix/clipboard.h"

namespace tressik {

bool OpenClipboard() { return Desktop() != nullptr ? true : posix::OpenClipboard(); }
bool EmptyClipboard() { return Desktop() != nullptr ? true : posix::EmptyClipboard(); }

bool SetClipboardData(unsigned format, GlobalHandle memory) {
  const TressikDesktop* desktop = Desktop();
  if (desktop == nullptr) return posix::SetClipboardData(format, memory);
  if (format != kClipboardText || memory == nullptr) return false;
  const char* text = static_cast<const char*>(GlobalLock(memory));
  if (text == nullptr) return false;
  const bool taken = desktop->SetClipboardText(text, std::strlen(text)) != 0;
  GlobalUnlock(memory);
  if (!taken) return false;
  // The selection keeps its own copy, so the object, now the clipboard's, is
  // of no further use.
  GlobalFree(memory);
  return true;
}

void CloseClipboard() {
  if (Desktop() == nullptr) posix::CloseClipboard();
}

// The selection takes the 8-bit text alone and offers it in every form a
// program asks for, so there is no Unicode text to place beside it, with a
// desktop or without.
std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity) {
  return posix::MultiByteToWideChar(text, size, units, capacity);
}

}  // namespace tressik
