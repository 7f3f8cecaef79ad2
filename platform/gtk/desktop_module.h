// The boundary between the program and its desktop module, a shared object
// that links GTK and is loaded only when there is a display to show on. Plain
// C types only: the two sides are built separately.
#pragma once

#include <cstddef>

extern "C" {

struct TressikDesktop {
  // Makes `size` bytes, copied, the content of the CLIPBOARD selection.
  // Nonzero when the selection is ours.
  int (*SetClipboardText)(const char* bytes, std::size_t size);
  // Shows `text` under `caption` in a modal box with one OK button and
  // returns once the user has dismissed it.
  void (*ShowMessageBox)(const char* text, const char* caption);
  // Hands what the program put on the clipboard to a clipboard manager, so
  // that it outlives the program. Returns at once when none runs.
  void (*KeepClipboard)();
};

// Connects to the display that the environment names. Null when that fails.
// The module's one exported symbol.
const TressikDesktop* TressikOpenDesktop();

}  // extern "C"

// The name under which the module exports TressikOpenDesktop.
#define TRESSIK_OPEN_DESKTOP_SYMBOL "TressikOpenDesktop"
