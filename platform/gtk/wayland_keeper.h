// The keeper on Wayland: the selection, served through the compositor's
// data-control protocol, which needs no window and no input.
#pragma once

#include <string>

namespace tressik {

// Connects to the compositor that WAYLAND_DISPLAY names and makes `text`
// its selection, in every type the desktop module offers. False when the
// compositor has no seat or does not offer wlr-data-control.
bool TakeWaylandClipboard(const std::string& text);

// Serves the selection until another program takes it, the seat goes or the
// compositor does.
void ServeWaylandClipboard();

}  // namespace tressik
