// The desktop the program shows on, loaded on first use.
#pragma once

#include "platform/gtk/desktop_module.h"

namespace tressik {

// The desktop the program shows on, or null when it runs without one: no
// display named in the environment, no module to load, or a display that
// cannot be opened. Decided at the first call, which alone may take time.
const TressikDesktop* Desktop();

}  // namespace tressik
