// The progress window: the counts of a walk that takes long, a bar that
// moves while it runs, and Cancel.
#include "platform/gtk/progress_window.h"

#include <string>

#include "platform/common/progress_text.h"

namespace tressik {
namespace {

// A few times a second: the counts move and the end of the walk is seen
// soon, without a busy display.
constexpr guint kRefreshMilliseconds = 200;

// The window left for the box after a walk that ended.
GtkWidget* left_for_box = nullptr;

struct ProgressWindow {
  const TressikWalkWatch* watch;
  GMainLoop* loop;
  GtkWidget* window;
  GtkWidget* counts[3];  // folders, files, extensions
  GtkWidget* bar;
  bool cancelled = false;
};

void ShowCounts(ProgressWindow& shown) {
  TressikProgressCounts counts = {0, 0, 0};
  shown.watch->read(shown.watch->context, &counts);
  const unsigned long long values[] = {counts.folders, counts.files, counts.extensions};
  for (int row = 0; row < 3; ++row)
    gtk_label_set_text(GTK_LABEL(shown.counts[row]), GroupDigits(values[row]).c_str());
  gtk_progress_bar_pulse(GTK_PROGRESS_BAR(shown.bar));
}

gboolean Refresh(gpointer data) {
  auto& shown = *static_cast<ProgressWindow*>(data);
  if (shown.watch->ended(shown.watch->context) != 0) {
    g_main_loop_quit(shown.loop);
    return G_SOURCE_REMOVE;
  }
  ShowCounts(shown);
  return G_SOURCE_CONTINUE;
}

void Cancel(ProgressWindow& shown) {
  shown.cancelled = true;
  g_main_loop_quit(shown.loop);
}

void CancelOnClick(GtkButton* /*button*/, gpointer data) {
  Cancel(*static_cast<ProgressWindow*>(data));
}

gboolean CancelOnClose(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer data) {
  Cancel(*static_cast<ProgressWindow*>(data));
  return TRUE;  // destroyed after the loop, not here
}

gboolean CancelOnEscape(GtkWidget* /*window*/, GdkEventKey* event, gpointer data) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  Cancel(*static_cast<ProgressWindow*>(data));
  return TRUE;
}

// One row of the counts: what is counted, and the count, right-aligned so
// that its digits stay in place as it grows.
GtkWidget* AddCountRow(GtkGrid* grid, int row, const char* what) {
  GtkWidget* name = gtk_label_new(what);
  gtk_label_set_xalign(GTK_LABEL(name), 0);
  GtkWidget* count = gtk_label_new("0");
  gtk_label_set_xalign(GTK_LABEL(count), 1);
  gtk_label_set_width_chars(GTK_LABEL(count), 11);
  gtk_widget_set_hexpand(count, TRUE);
  gtk_grid_attach(grid, name, 0, row, 1, 1);
  gtk_grid_attach(grid, count, 1, row, 1, 1);
  return count;
}

GtkWidget* MakeContent(ProgressWindow& shown) {
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(column), 18);
  GtkWidget* title = gtk_label_new("Looking for file extensions…");
  gtk_label_set_xalign(GTK_LABEL(title), 0);
  gtk_box_pack_start(GTK_BOX(column), title, FALSE, FALSE, 0);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 24);
  const char* names[] = {"Folders looked at", "Files looked at", "Extensions found"};
  for (int row = 0; row < 3; ++row)
    shown.counts[row] = AddCountRow(GTK_GRID(grid), row, names[row]);
  gtk_box_pack_start(GTK_BOX(column), grid, FALSE, FALSE, 0);

  shown.bar = gtk_progress_bar_new();
  gtk_box_pack_start(GTK_BOX(column), shown.bar, FALSE, FALSE, 0);

  GtkWidget* cancel = gtk_button_new_with_mnemonic(g_dgettext("gtk30", "_Cancel"));
  g_signal_connect(cancel, "clicked", G_CALLBACK(CancelOnClick), &shown);
  GtkWidget* row = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(row), GTK_BUTTONBOX_END);
  gtk_container_add(GTK_CONTAINER(row), cancel);
  gtk_box_pack_end(GTK_BOX(column), row, FALSE, FALSE, 0);
  return column;
}

}  // namespace

int ShowProgressWindow(const char* caption, const TressikWalkWatch* watch) {
  if (watch->ended(watch->context) != 0) return 0;  // a quick walk: the box alone
  ProgressWindow shown = {watch, g_main_loop_new(nullptr, FALSE), nullptr, {}, nullptr};
  shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shown.window);
  gtk_window_set_title(window, caption);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // Of a fixed size, which tiling compositors (sway) float rather than
  // stretch over the screen; the box that takes the window over stays there.
  gtk_window_set_resizable(window, FALSE);
  gtk_container_add(GTK_CONTAINER(shown.window), MakeContent(shown));
  g_signal_connect(shown.window, "delete-event", G_CALLBACK(CancelOnClose), &shown);
  g_signal_connect(shown.window, "key-press-event", G_CALLBACK(CancelOnEscape), &shown);
  ShowCounts(shown);
  gtk_widget_show_all(shown.window);

  const guint refresh = g_timeout_add(kRefreshMilliseconds, Refresh, &shown);
  g_main_loop_run(shown.loop);
  if (shown.cancelled) g_source_remove(refresh);
  g_main_loop_unref(shown.loop);

  g_signal_handlers_disconnect_by_data(shown.window, &shown);
  if (shown.cancelled) {
    gtk_widget_destroy(shown.window);
    gdk_display_flush(gdk_display_get_default());  // gone before the walk is waited for
    return 1;
  }
  left_for_box = shown.window;
  return 0;
}

bool ProgressWindowIsActive() {
  return left_for_box != nullptr && gtk_window_is_active(GTK_WINDOW(left_for_box));
}

// Where the middle of the window was when the box took it over; the box,
// larger, grows around it rather than down and off the screen. Where the
// compositor places windows itself (Wayland) a move does nothing.
struct Middle {
  int x, y;
};

void KeepMiddle(GtkWidget* window, GdkRectangle* allocation, gpointer data) {
  const auto* middle = static_cast<const Middle*>(data);
  gtk_window_move(GTK_WINDOW(window), MAX(0, middle->x - allocation->width / 2),
                  MAX(0, middle->y - allocation->height / 2));
}

void FreeMiddle(gpointer data, GClosure* /*closure*/) { delete static_cast<Middle*>(data); }

GtkWidget* TakeProgressWindow() {
  GtkWidget* window = left_for_box;
  left_for_box = nullptr;
  if (window != nullptr) {
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    g_signal_connect_data(window, "size-allocate", G_CALLBACK(KeepMiddle),
                          new Middle{x + width / 2, y + height / 2}, FreeMiddle,
                          static_cast<GConnectFlags>(0));
  }
  // Emptied only now, as the box fills it, so that it never shows blank.
  if (window != nullptr)
    gtk_container_remove(GTK_CONTAINER(window), gtk_bin_get_child(GTK_BIN(window)));
  return window;
}

}  // namespace tressik
