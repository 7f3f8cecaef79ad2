// A virtual mouse on a wlroots compositor, for the tests.
#pragma once

#include <string>

struct wl_display;
struct wl_proxy;

namespace tressik {

// A mouse for a wlroots compositor that has none, such as sway on its
// headless backend: a virtual pointer (wlr-virtual-pointer-unstable-v1) on
// the compositor's seat, over a connection of its own. The compositor
// announces a new pointer to its clients, which take some time to bind it,
// so the pointer must be made well before the first click, and kept.
struct VirtualPointer {
  wl_display* display = nullptr;
  wl_proxy* registry = nullptr;
  wl_proxy* seat = nullptr;
  wl_proxy* manager = nullptr;
  wl_proxy* pointer = nullptr;  // null when the compositor made none
};

// Connects to the compositor whose socket `socket` names and makes the
// pointer there.
VirtualPointer OpenVirtualPointer(const std::string& socket);

// Moves to (x, y) of a layout `width` by `height` pixels, then presses and
// releases the left button there.
bool Click(VirtualPointer& mouse, int x, int y, int width, int height);

// Removes the pointer and closes the connection.
void CloseVirtualPointer(VirtualPointer& mouse);

}  // namespace tressik
