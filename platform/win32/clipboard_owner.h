// The clipboard as the program opens it: with a window of its own as the
// owner, and with a short wait while another program holds it.
#pragma once

#include <string>

namespace tressik {

// Opens the clipboard for the program's owner window, a message-only window
// made on first use and never shown; tries again for about half a second
// while another program holds it open. False when it cannot be had.
bool OpenClipboardForProgram();

// Whether the clipboard holds exactly `text`, in the program's code page, as
// its Unicode text now: the 8-bit text may hold "?" for what the clipboard's
// code page cannot.
bool ClipboardHoldsText(const std::string& text);

}  // namespace tressik
