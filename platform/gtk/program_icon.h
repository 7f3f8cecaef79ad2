// The program's icon on every window it shows.
#pragma once

namespace tressik {

// Makes the program's icon the default of every window shown from now on,
// in the sizes window managers and task bars ask for (_NET_WM_ICON on X11).
// It is read from beside the module in the build tree, or from its
// installed place; without it (or without an SVG loader) windows carry the
// icon the theme names "tressik", if any.
void SetProgramIcon();

}  // namespace tressik
