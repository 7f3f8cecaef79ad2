// The forms in which the list is offered on the clipboard, and their serving
// through GTK.
#include "platform/gtk/clipboard_text.h"

#include <cstring>

namespace tressik {
namespace {

void Serve(GtkClipboard* /*clipboard*/, GtkSelectionData* selection, guint target, gpointer data) {
  const ClipboardOffer* offer = static_cast<const ClipboardOffer*>(data);
  GdkAtom type = gtk_selection_data_get_target(selection);
  if (type == gdk_atom_intern_static_string("TEXT")) type = GDK_TARGET_STRING;
  const std::string text = TextInForm(offer->text, kTextTargets[target].form);
  gtk_selection_data_set(selection, type, 8, reinterpret_cast<const guchar*>(text.data()),
                         static_cast<gint>(text.size()));
}

void Forget(GtkClipboard* /*clipboard*/, gpointer data) {
  const ClipboardOffer* offer = static_cast<const ClipboardOffer*>(data);
  if (offer->taken_over != nullptr) offer->taken_over();
}

}  // namespace

std::string TextInForm(const std::string& text, TextForm form) {
  if (form == TextForm::kExactBytes || g_utf8_validate(text.data(), text.size(), nullptr)) {
    return text;
  }
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

bool OfferOnClipboard(GtkClipboard* clipboard, ClipboardOffer* offer) {
  if (offer->text.size() > G_MAXINT) return false;  // more than a selection can carry
  GtkTargetEntry targets[kTextTargetCount];
  for (std::size_t target = 0; target < kTextTargetCount; ++target) {
    targets[target] = {const_cast<gchar*>(kTextTargets[target].name), 0,
                       static_cast<guint>(target)};
  }
  return gtk_clipboard_set_with_data(clipboard, targets, kTextTargetCount, Serve, Forget, offer);
}

}  // namespace tressik
