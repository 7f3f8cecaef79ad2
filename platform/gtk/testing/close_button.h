// The close button of a window manager, pressed for the tests.
#pragma once

namespace tressik {

// Sends `window` the message that a window manager sends when the user clicks
// the window's close button. False when the display cannot be reached.
bool PressCloseButton(unsigned long window);

}  // namespace tressik
