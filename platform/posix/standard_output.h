// The list on standard output: where the report goes without a desktop.
#pragma once

namespace tressik {

// Writes `text` to standard output, byte for byte, waiting while an output
// that does not block is full. A reader that went away early ends the writing
// silently, as a pipe into `head` does. Any other failure (a full disk, an
// I/O error) means the list reached no one: the program says so on standard
// error and ends with status 1.
void WriteToStandardOutput(const char* text);

}  // namespace tressik
