// A stand-in for a clipboard manager on X11, for the tests.
#pragma once

#include <string>

namespace tressik {

// How the stand-in answers a program that asks it to save the clipboard.
enum class ManagerAnswer {
  kSaved,    // it fetches the text and says it saved it
  kRefused,  // it says it did not save it, as a manager that takes no
             // text of this kind does
  kNone,     // it fetches the text but never answers, as a manager that is
             // slow or stuck would
};

// A stand-in for a desktop's clipboard manager on the display that DISPLAY
// names: it owns the CLIPBOARD_MANAGER selection and, when a program asks it
// to save the clipboard, fetches the clipboard's text/plain bytes (unless it
// refuses) and answers as told. Start returns false when it could not take
// the selection.
bool StartClipboardManager(ManagerAnswer answer = ManagerAnswer::kSaved);
// Ends the manager, if it runs, and returns the bytes it saved: "" when it
// saved none.
std::string StopClipboardManager();

}  // namespace tressik
