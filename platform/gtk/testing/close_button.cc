// The close button of a window manager, pressed for the tests.
// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include "platform/gtk/testing/close_button.h"

#include <X11/Xlib.h>

namespace tressik {

bool PressCloseButton(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);  // flushes the message out
  return sent;
}

}  // namespace tressik
