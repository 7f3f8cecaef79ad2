// The icons a window offers to window managers, read for the tests.
// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include "platform/gtk/testing/window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>

namespace tressik {

std::string IconSizes(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return "";
  Atom type;
  int format;
  unsigned long count = 0, left;
  unsigned char* data = nullptr;
  std::string sizes;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                         LONG_MAX / 4, False, XA_CARDINAL, &type, &format, &count, &left,
                         &data) == Success &&
      data != nullptr && format == 32) {
    // Each icon: its width, its height, then that many pixels, in longs.
    const long* values = reinterpret_cast<const long*>(data);
    for (unsigned long at = 0; at + 2 <= count;) {
      const unsigned long width = static_cast<unsigned long>(values[at]);
      const unsigned long height = static_cast<unsigned long>(values[at + 1]);
      sizes += (sizes.empty() ? "" : " ") + std::to_string(width) + "x" + std::to_string(height);
      at += 2 + width * height;
    }
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return sizes;
}

}  // namespace tressik
