// Copying a text to the clipboard.
#pragma once

#include <string>

namespace tressik {

// Replaces the clipboard's content with `text` as plain 8-bit text, byte for
// byte, and beside it the same text as Unicode, converted from the ANSI code
// page. True when the clipboard took the 8-bit text, whatever became of the
// Unicode text; the clipboard is closed again on every way out after it was
// opened.
bool CopyTextToClipboard(const std::string& text);

}  // namespace tressik
