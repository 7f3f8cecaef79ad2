// The boundary between the program and its desktop module, a shared object
// that links GTK and is loaded only when there is a display to show on. Plain
// C types only: the two sides are built separately.
#pragma once

#include <cstddef>

extern "C" {

struct TressikDesktop {
  // Makes `size` bytes, copied, the content of the CLIPBOARD selection: at
  // once on X11; on Wayland, which lets only a window with input take the
  // selection, from the first focus or input of the box shown next. Nonzero
  // when the text was taken.
  int (*SetClipboardText)(const char* bytes, std::size_t size);
  // Shows `text` under `caption` in a modal box with one OK button and
  // returns once the user has dismissed it, or once the program is asked to
  // end (SIGTERM, SIGHUP, SIGINT).
  void (*ShowMessageBox)(const char* text, const char* caption);
  // Hands what the program put on the clipboard to a clipboard manager, so
  // that it outlives the program. Returns at once when none runs, and on
  // Wayland, which has no way to hand it over.
  void (*KeepClipboard)();
};

// Connects to the display that the environment names. Null when that fails.
// The module's one exported symbol.
const TressikDesktop* TressikOpenDesktop();

}  // extern "C"

// The name under which the module exports TressikOpenDesktop.
#define TRESSIK_OPEN_DESKTOP_SYMBOL "TressikOpenDesktop"
