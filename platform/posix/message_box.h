// The message box of a system without a desktop, which a desktop layer falls
// back on when it finds no display.
#pragma once

namespace tressik::posix {

// Writes the text alone, byte for byte, to standard output; the caption has
// no place there. The run goes on to its end whatever became of the writing.
// Returns the OK button.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style);

}  // namespace tressik::posix
