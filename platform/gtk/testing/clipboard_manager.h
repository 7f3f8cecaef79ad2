// A stand-in for a clipboard manager on X11, for the tests.
#pragma once

#include <string>

namespace tressik {

// A stand-in for a desktop's clipboard manager on the display that DISPLAY
// names: it owns the CLIPBOARD_MANAGER selection and, when a program asks it
// to save the clipboard, fetches the clipboard's text/plain bytes and keeps
// them. One that does not `answer` fetches them all the same but never
// tells the program so, as a manager that is slow or stuck would. Start
// returns false when it could not take the selection.
bool StartClipboardManager(bool answer = true);
// Ends the manager, if it runs, and returns the bytes it saved: "" when it
// saved none.
std::string StopClipboardManager();

}  // namespace tressik
