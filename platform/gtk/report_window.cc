// The box that shows the report: the list in a text view that grows with it
// up to most of the screen, and one OK button.
#include "platform/gtk/report_window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gtk/progress_window.h"
#include "platform/gtk/shown_text.h"

namespace tressik {
namespace {

// A screen reader tells this many lines of a longer list, and the count.
constexpr std::size_t kSpokenLines = 20;

// The part of the screen that windows may cover, where the box must fit.
GdkRectangle WorkArea() {
  GdkRectangle area = {0, 0, 800, 600};
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// The view draws its first screen before it has measured any line, and so
// lays out every line it holds then: 200,000 lines took two seconds, during
// which the box stayed blank. So it holds a screenful when it is first
// drawn, and the rest follows at once after.
constexpr std::size_t kFirstLines = 400;

struct RestOfText {
  GtkTextBuffer* buffer;  // a reference of its own
  std::string text;
};

gboolean AppendRest(gpointer data) {
  auto* rest = static_cast<RestOfText*>(data);
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(rest->buffer, &end);
  gtk_text_buffer_insert(rest->buffer, &end, rest->text.data(),
                         static_cast<gint>(rest->text.size()));
  return G_SOURCE_REMOVE;
}

void FreeRest(gpointer data) {
  auto* rest = static_cast<RestOfText*>(data);
  g_object_unref(rest->buffer);
  delete rest;
}

void FreeRestOfHandler(gpointer data, GClosure* /*closure*/) { FreeRest(data); }

// Hands the rest over to an idle call; the handler's own copy goes with it.
gboolean AppendAfterFirstDraw(GtkWidget* view, cairo_t* /*cairo*/, gpointer data) {
  auto* rest = static_cast<RestOfText*>(data);
  auto* handed = new RestOfText{GTK_TEXT_BUFFER(g_object_ref(rest->buffer)), std::move(rest->text)};
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, AppendRest, handed, FreeRest);
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(AppendAfterFirstDraw),
                                       data);
  return FALSE;
}

// Where the first `lines` lines of `text` end, after their last line feed;
// the whole text when it has no more.
std::size_t EndOfLines(const std::string& text, std::size_t lines) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    end = text.find('\n', end);
    if (end == std::string::npos) return text.size();
    ++end;
  }
  return end;
}

// The text, never read as markup, selectable but not editable. A view rather
// than a label: it lays out only what is shown, so a long text stays quick.
GtkWidget* MakeTextView(const std::string& text) {
  GtkWidget* view = gtk_text_view_new();
  GtkTextView* text_view = GTK_TEXT_VIEW(view);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(text_view);
  const std::size_t first = EndOfLines(text, kFirstLines);
  gtk_text_buffer_set_text(buffer, text.data(), static_cast<gint>(first));
  if (first < text.size()) {
    auto* rest = new RestOfText{GTK_TEXT_BUFFER(g_object_ref(buffer)), text.substr(first)};
    g_signal_connect_data(view, "draw", G_CALLBACK(AppendAfterFirstDraw), rest, FreeRestOfHandler,
                          static_cast<GConnectFlags>(0));
  }
  gtk_text_view_set_editable(text_view, FALSE);
  gtk_text_view_set_cursor_visible(text_view, FALSE);
  gtk_text_view_set_left_margin(text_view, 18);
  gtk_text_view_set_right_margin(text_view, 18);
  gtk_text_view_set_top_margin(text_view, 18);
  gtk_text_view_set_bottom_margin(text_view, 12);
  return view;
}

// The size that shows all of `text` in `view`. The view learns its text's
// size only bit by bit as it lays it out, and laying out a large text at once
// takes long, so the width comes from the longest lines and the height from
// the number of lines.
GtkRequisition TextSize(GtkWidget* view, const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(std::string_view(text).substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::size_t sampled = std::min<std::size_t>(lines.size(), 64);
  std::partial_sort(lines.begin(), lines.begin() + sampled, lines.end(),
                    [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  std::string sample;
  for (std::size_t line = 0; line < sampled; ++line) (sample += lines[line]) += '\n';
  sample.pop_back();

  PangoLayout* layout = gtk_widget_create_pango_layout(view, sample.c_str());
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  const double line_height = static_cast<double>(height) / static_cast<double>(sampled);
  GtkTextView* text_view = GTK_TEXT_VIEW(view);
  const double margins = gtk_text_view_get_top_margin(text_view) +  //
                         gtk_text_view_get_bottom_margin(text_view);
  return {
      width + gtk_text_view_get_left_margin(text_view) + gtk_text_view_get_right_margin(text_view),
      static_cast<int>(std::min(line_height * static_cast<double>(lines.size()) + margins,
                                static_cast<double>(G_MAXINT)))};
}

// As large as the text needs, but never larger than most of the screen;
// beyond that the text scrolls.
GtkWidget* MakeScroller(GtkWidget* view, const std::string& text) {
  const GdkRectangle area = WorkArea();
  const GtkRequisition size = TextSize(view, text);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroller);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);  // a bar that shows there is more
  gtk_scrolled_window_set_min_content_width(scrolled, CLAMP(size.width, 240, area.width * 3 / 4));
  gtk_scrolled_window_set_min_content_height(scrolled, MIN(size.height, area.height * 2 / 3));
  gtk_container_add(GTK_CONTAINER(scroller), view);
  return scroller;
}

gboolean EndOnClose(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return TRUE;  // the box is destroyed after the loop, not here
}

gboolean EndOnEscape(GtkWidget* /*window*/, GdkEventKey* event, gpointer loop) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return TRUE;
}

void EndOnClick(GtkButton* /*button*/, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

// A session that ends, a terminal that closes or an interrupt ends the box
// as its close button would. On a desktop without input devices it is the
// only way the box can end.
gboolean EndOnSignal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

// The OK button, the box's default, so that Enter presses it.
GtkWidget* MakeButtonRow(GtkWidget* ok) {
  GtkWidget* row = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(row), GTK_BUTTONBOX_END);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  gtk_container_add(GTK_CONTAINER(row), ok);
  gtk_widget_set_can_default(ok, TRUE);
  return row;
}

// Where a copy from the box goes, and the report it is a copy of.
struct BoxCopy {
  const std::string* report;
  const CopyFromBox* copy;
};

void CopySelection(GtkTextView* view, const BoxCopy* box_copy) {
  GtkTextIter start, end;
  if (!gtk_text_buffer_get_selection_bounds(gtk_text_view_get_buffer(view), &start, &end)) return;
  (*box_copy->copy)(BytesShownAs(*box_copy->report,
                                 static_cast<std::size_t>(gtk_text_iter_get_offset(&start)),
                                 static_cast<std::size_t>(gtk_text_iter_get_offset(&end))));
}

// GTK's own copy would put the shown text on the clipboard, marks and all,
// in forms of its own (escapes and CR-LF in text/plain), and take the
// clipboard from the program's offer. The view is not editable, so a cut
// copies too.
void CopyInstead(GtkTextView* view, gpointer box_copy) {
  g_signal_stop_emission_by_name(view, "copy-clipboard");
  CopySelection(view, static_cast<const BoxCopy*>(box_copy));
}

void CutInstead(GtkTextView* view, gpointer box_copy) {
  g_signal_stop_emission_by_name(view, "cut-clipboard");
  CopySelection(view, static_cast<const BoxCopy*>(box_copy));
}

// What a screen reader tells of the box as it opens: a dialog named by its
// caption, described by its text (a long list by its first lines and its
// count), whose text view is named too.
void DescribeForScreenReaders(GtkWidget* window, GtkWidget* view, const char* caption,
                              const std::string& shown) {
  AtkObject* box = gtk_widget_get_accessible(window);
  atk_object_set_role(box, ATK_ROLE_DIALOG);
  atk_object_set_name(box, caption);
  atk_object_set_description(box, SpokenSummary(shown, kSpokenLines).c_str());
  AtkObject* list = gtk_widget_get_accessible(view);
  atk_object_set_name(list, "Extensions");
  atk_object_add_relationship(box, ATK_RELATION_DESCRIBED_BY, list);
  atk_object_add_relationship(list, ATK_RELATION_DESCRIPTION_FOR, box);
}

}  // namespace

// A top-level window of its own rather than a GTK dialog, which insists on
// an owner window that this box does not have.
void ShowReportWindow(const std::string& report, const char* caption, const CopyFromBox& copy) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  GtkWidget* window = TakeProgressWindow();  // in the place of a long walk's window
  if (window == nullptr) window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* box = GTK_WINDOW(window);
  gtk_window_set_title(box, caption);
  gtk_window_set_type_hint(box, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_modal(box, TRUE);
  gtk_window_set_position(box, GTK_WIN_POS_CENTER);

  GtkWidget* ok = gtk_button_new_with_mnemonic(g_dgettext("gtk30", "_OK"));
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  const std::string shown = ShownText(report);
  GtkWidget* view = MakeTextView(shown);
  BoxCopy box_copy = {&report, &copy};  // lives as long as the view
  g_signal_connect(view, "copy-clipboard", G_CALLBACK(CopyInstead), &box_copy);
  g_signal_connect(view, "cut-clipboard", G_CALLBACK(CutInstead), &box_copy);
  gtk_box_pack_start(GTK_BOX(column), MakeScroller(view, shown), TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(column), MakeButtonRow(ok), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  gtk_window_set_default(box, ok);
  DescribeForScreenReaders(window, view, caption, shown);

  g_signal_connect(window, "delete-event", G_CALLBACK(EndOnClose), loop);
  g_signal_connect(window, "key-press-event", G_CALLBACK(EndOnEscape), loop);
  g_signal_connect(ok, "clicked", G_CALLBACK(EndOnClick), loop);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(ok);
  guint signal_sources[] = {g_unix_signal_add(SIGTERM, EndOnSignal, loop),
                            g_unix_signal_add(SIGHUP, EndOnSignal, loop),
                            g_unix_signal_add(SIGINT, EndOnSignal, loop)};
  g_main_loop_run(loop);

  for (guint source : signal_sources) g_source_remove(source);
  gtk_widget_destroy(window);
  g_main_loop_unref(loop);
}

}  // namespace tressik
