// The boundary between the program and its desktop module, a shared object
// that links GTK and is loaded only when there is a display to show on. Plain
// C types only: the two sides are built separately.
#pragma once

#include <cstddef>

extern "C" {

// How far a walk has come, as the program reads its counters.
struct TressikProgressCounts {
  unsigned long long folders;
  unsigned long long files;
  unsigned long long extensions;
};

// What the progress window asks of the program while it shows: the counts so
// far, and whether the walk has ended (nonzero), without waiting.
struct TressikWalkWatch {
  void (*read)(void* context, TressikProgressCounts* counts);
  int (*ended)(void* context);
  void* context;
};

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
  // Shows a window captioned `caption` with the counts of `watch`, refreshed
  // a few times a second, and a Cancel button, until the walk has ended or
  // the user cancels (Cancel, Escape or the close button). Returns nonzero
  // for a cancel, once the window is gone. A walk that ended leaves the
  // window on the screen for the box shown next, which takes its place; a
  // walk that has ended before the call shows nothing at all.
  int (*ShowProgress)(const char* caption, const TressikWalkWatch* watch);
};

// Connects to the display that the environment names. Null when that fails.
// The module's one exported symbol.
const TressikDesktop* TressikOpenDesktop();

}  // extern "C"

// The name under which the module exports TressikOpenDesktop.
#define TRESSIK_OPEN_DESKTOP_SYMBOL "TressikOpenDesktop"
