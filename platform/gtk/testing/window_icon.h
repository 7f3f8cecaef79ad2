// The icons a window offers to window managers, read for the tests.
#pragma once

#include <string>

namespace tressik {

// The sizes of the icons in `window`'s _NET_WM_ICON, as "16x16 32x32 ...";
// "" when it has none or the display cannot be reached.
std::string IconSizes(unsigned long window);

}  // namespace tressik
