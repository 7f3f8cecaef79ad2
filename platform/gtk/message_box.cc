// The message box of a desktop is the module's dialog; without a desktop it
// is standard output.
#include "platform/message_box.h"

#include "platform/gtk/desktop_loader.h"
#include "platform/posix/standard_output.h"

namespace tressik {

int MessageBoxA(void* /*owner*/, const char* text, const char* caption, unsigned /*style*/) {
  const TressikDesktop* desktop = Desktop();
  if (desktop == nullptr) {
    WriteToStandardOutput(text);
    return 1;  // OK
  }
  desktop->ShowMessageBox(text, caption);
  // The box is the last thing a run shows: the program ends after it, and
  // the clipboard's text would end with it unless a manager takes it over.
  desktop->KeepClipboard();
  return 1;  // OK
}

}  // namespace tressik
