// The window of a long walk, which the report's box takes over when the walk
// ends, so that the box appears in its place.
#pragma once

#include <gtk/gtk.h>

#include "platform/gtk/desktop_module.h"

namespace tressik {

// TressikDesktop::ShowProgress.
int ShowProgressWindow(const char* caption, const TressikWalkWatch* watch);

// Whether the window left for the box has the keyboard focus: it then has
// had input, and a Wayland selection may be set at once.
bool ProgressWindowIsActive();

// The window of a walk that has ended, emptied of its content, for the box
// to fill; null when no walk showed one. The caller owns it from then on.
GtkWidget* TakeProgressWindow();

}  // namespace tressik
