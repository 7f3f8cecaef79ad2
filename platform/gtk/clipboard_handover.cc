// Hands the clipboard to an X11 clipboard manager, within a bounded time.
// GTK's own handover waits up to ten seconds for a manager that does not
// answer; this one asks the same question and waits only as long as told.
#include "platform/gtk/clipboard_handover.h"

#include <gtk/gtk.h>

#include "platform/gtk/clipboard_text.h"

namespace tressik {
namespace {

struct Handover {
  GMainLoop* loop;
  bool answered = false;
  bool saved = false;
};

// The manager's answer comes as the end of the conversion that was asked
// for: the property named in the question when it saved the clipboard, none
// when it refused. GDK reports none as the target itself, as old programs
// that named no property expect.
gboolean OnAnswer(GtkWidget* /*requestor*/, GdkEventSelection* event, gpointer data) {
  if (event->selection != gdk_atom_intern_static_string("CLIPBOARD_MANAGER")) return FALSE;
  Handover* handover = static_cast<Handover*>(data);
  handover->answered = true;
  handover->saved = event->property != GDK_NONE && event->property != event->target;
  g_main_loop_quit(handover->loop);
  return TRUE;
}

gboolean OnTimeOut(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

bool HandOverToClipboardManager(std::chrono::milliseconds limit) {
  GdkDisplay* display = gdk_display_get_default();
  if (!gdk_display_supports_clipboard_persistence(display)) return false;  // no manager

  // A window of its own to receive the answer, and every target to save,
  // named, so that the answer can tell saving from refusing.
  GtkWidget* requestor = gtk_invisible_new();
  gtk_widget_realize(requestor);
  GdkAtom targets[kTextTargetCount];
  for (std::size_t target = 0; target < kTextTargetCount; ++target) {
    targets[target] = gdk_atom_intern_static_string(kTextTargets[target].name);
  }
  Handover handover = {g_main_loop_new(nullptr, FALSE)};
  const gulong answer_handler =
      g_signal_connect(requestor, "selection-notify-event", G_CALLBACK(OnAnswer), &handover);
  gdk_display_store_clipboard(display, gtk_widget_get_window(requestor), GDK_CURRENT_TIME, targets,
                              kTextTargetCount);
  // The manager asks for the clipboard's content while this loop runs.
  const guint time_out = g_timeout_add(static_cast<guint>(limit.count()), OnTimeOut, handover.loop);
  g_main_loop_run(handover.loop);

  if (handover.answered) g_source_remove(time_out);  // else it has run and is gone
  g_signal_handler_disconnect(requestor, answer_handler);
  gtk_widget_destroy(requestor);
  g_main_loop_unref(handover.loop);
  return handover.saved;
}

}  // namespace tressik
