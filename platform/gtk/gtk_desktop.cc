// The desktop module: the CLIPBOARD selection and the report's box, over GTK 3.
// The program loads it only when there is a display, so that a run without
// one never pays for GTK.
#include <gmodule.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <chrono>
#include <string>
#include <utility>

#include "platform/gtk/clipboard_handover.h"
#include "platform/gtk/clipboard_text.h"
#include "platform/gtk/desktop_module.h"
#include "platform/gtk/keeper_start.h"
#include "platform/gtk/program_icon.h"
#include "platform/gtk/progress_window.h"
#include "platform/gtk/report_window.h"

namespace {

using namespace tressik;

// How long a clipboard manager has to answer before the keeper takes over,
// and how long the keeper has to start and take the clipboard.
constexpr std::chrono::milliseconds kManagerWait(500);
constexpr std::chrono::milliseconds kKeeperWait(1500);

// Whether the clipboard holds what the program put there: from the offer
// until another program takes it over.
bool holds_clipboard = false;

// What the program put on the clipboard, served until the program ends or
// another program takes the selection over.
ClipboardOffer served = {"", [] { holds_clipboard = false; }};

bool OnWayland() {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
  return false;
#endif
}

// GTK offers the selection through the display's seat, and crashes when
// there is none: a compositor without any input device, such as weston's
// headless backend, has no seat, and then the text is simply not offered.
bool HasSeat() { return gdk_display_get_default_seat(gdk_display_get_default()) != nullptr; }

bool OfferSelection() {
  if (!HasSeat()) return false;
  holds_clipboard = OfferOnClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &served);
  return holds_clipboard;
}

// On Wayland a client may take the selection only with the serial of an
// input event that it was sent, and it has none before its window has the
// keyboard focus or a click: a selection set earlier is refused, and GTK
// does not notice. So there the text waits for the box's first focus-in, or
// its first click, key or touch, whichever comes first, and is offered from
// then on while the box is open.
bool offer_pending = false;

void OfferOnFirstSerial(GdkEvent* event, gpointer /*data*/) {
  bool carries_serial = false;
  switch (event->type) {
    case GDK_FOCUS_CHANGE:
      carries_serial = event->focus_change.in != 0;
      break;
    case GDK_KEY_PRESS:
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      carries_serial = true;
      break;
    default:
      break;
  }
  // GTK records the event's serial as it handles the event, so the offer
  // comes after.
  gtk_main_do_event(event);
  if (offer_pending && carries_serial) {
    offer_pending = false;
    OfferSelection();
  }
}

int SetClipboardText(const char* bytes, std::size_t size) {
  if (size > G_MAXINT) return 0;  // more than a selection can carry
  served.text.assign(bytes, size);
  // The window of a long walk, which the box takes over, has had its focus
  // already and gets no new one.
  if (OnWayland() && !ProgressWindowIsActive()) {
    offer_pending = true;
    return 1;
  }
  return OfferSelection() ? 1 : 0;
}

// What the program put on the clipboard (the list, or the user's copy from
// the box) outlives it: on X11 a clipboard manager that says in time that it
// saved it keeps it; otherwise the keeper, a small program of its own,
// serves it on. Nothing is kept that the clipboard no longer holds: never
// offered (no input on Wayland, no seat), or since replaced by another
// program's.
void KeepClipboard() {
  offer_pending = false;
  if (!holds_clipboard) return;
  if (!OnWayland() && HandOverToClipboardManager(kManagerWait)) return;
  if (!holds_clipboard) return;  // taken over while the manager was asked
  StartKeeper(OnWayland() ? kWaylandKeeper : kX11Keeper, served.text, kKeeperWait);
}

// A copy the user makes in the box takes the place of what the program
// serves: offered in the same forms, and kept after the run in the same way.
void CopyToClipboard(std::string bytes) {
  served.text = std::move(bytes);
  offer_pending = false;  // the copy's key or click carries the serial it needs
  OfferSelection();
}

void ShowMessageBox(const char* text, const char* caption) {
  ShowReportWindow(text, caption, CopyToClipboard);
}

}  // namespace

extern "C" G_MODULE_EXPORT const TressikDesktop* TressikOpenDesktop() {
  static const TressikDesktop desktop = {SetClipboardText, ShowMessageBox, KeepClipboard,
                                         ShowProgressWindow};
  g_set_prgname("tressik");  // the name the desktop entry and its icon go by
  // No arguments: every argument is a path to walk, none an option for GTK.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  SetProgramIcon();
  gdk_event_handler_set(OfferOnFirstSerial, nullptr, nullptr);
  return &desktop;
}
