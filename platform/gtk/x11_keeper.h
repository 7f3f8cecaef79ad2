// The keeper on X11: the CLIPBOARD selection, served through GTK.
#pragma once

#include <string>

namespace tressik {

// Connects to the X display that DISPLAY names and takes the CLIPBOARD
// selection with `text` in every target the desktop module serves. False
// when the display cannot be opened or the selection cannot be had.
bool TakeX11Clipboard(const std::string& text);

// Serves the selection until another program takes it. When the display
// goes away, GTK ends the program.
void ServeX11Clipboard();

}  // namespace tressik
