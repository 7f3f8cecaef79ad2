// The keeper on X11: the CLIPBOARD selection, served through GTK, with the
// same targets and bytes as the desktop module.
#include "platform/gtk/x11_keeper.h"

#include <gtk/gtk.h>

#include "platform/gtk/clipboard_text.h"

namespace tressik {
namespace {

ClipboardOffer offer = {"", [] { gtk_main_quit(); }};

}  // namespace

bool TakeX11Clipboard(const std::string& text) {
  gdk_set_allowed_backends("x11");
  g_setenv("NO_AT_BRIDGE", "1", TRUE);  // no window, so nothing to make accessible
  if (!gtk_init_check(nullptr, nullptr)) return false;
  offer.text = text;
  return OfferOnClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &offer);
}

void ServeX11Clipboard() { gtk_main(); }

}  // namespace tressik
