// The program's icon on every window it shows.
#include "platform/gtk/program_icon.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/module_folder.h"

namespace tressik {
namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};

// The icon in every size of kSizes, or none at all.
GList* LoadIcons(const std::string& path) {
  GList* icons = nullptr;
  for (int size : kSizes) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_file_at_size(path.c_str(), size, size, nullptr);
    if (icon == nullptr) {
      g_list_free_full(icons, g_object_unref);
      return nullptr;
    }
    icons = g_list_append(icons, icon);
  }
  return icons;
}

}  // namespace

void SetProgramIcon() {
  gtk_window_set_default_icon_name("tressik");
  const std::string folder = ModuleFolder();
  if (folder.empty()) return;
  for (const char* place : {TRESSIK_ICON_NAME, TRESSIK_INSTALLED_ICON}) {
    GList* icons = LoadIcons(folder + place);
    if (icons == nullptr) continue;
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
    return;
  }
}

}  // namespace tressik
