#pragma once

namespace tressik {

// Writes `text` to standard output, byte for byte. A reader that went away
// early, or a closed output, ends the writing silently.
void WriteToStandardOutput(const char* text);

}  // namespace tressik
