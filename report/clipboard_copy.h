#pragma once

#include <string>

namespace tressik {

// Replaces the clipboard's content with `text` as plain 8-bit text, byte for
// byte. True when the clipboard took it; the clipboard is closed again on
// every way out after it was opened.
bool CopyTextToClipboard(const std::string& text);

}  // namespace tressik
