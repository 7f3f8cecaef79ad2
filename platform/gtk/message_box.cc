// The message box of a desktop is the module's dialog; without a desktop it
// is the POSIX layer's, standard output.
#include "platform/message_box.h"

#include "platform/gtk/desktop_loader.h"
#include "platform/posix/message_box.h"

namespace tressik {

int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style) {
  const TressikDesktop* desktop = Desktop();
  if (desktop == nullptr) return posix::MessageBoxA(owner, text, caption, style);
  desktop->ShowMessageBox(text, caption);
  // The box is the last thing a run shows: the program ends after it, and
  // the clipboard's text would end with it unless something keeps it.
  desktop->KeepClipboard();
  return 1;  // OK
}

}  // namespace tressik
