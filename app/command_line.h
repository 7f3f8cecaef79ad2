// The command line as Windows hands it to a program: the program name, then
// the tail of paths separated by single spaces, a path that holds spaces
// enclosed in double quotes.
#pragma once

#include <functional>
#include <string>

namespace tressik {

using TokenStep = std::function<void(std::string token)>;

// Cuts `tail` into tokens and runs `step` on each, in order, before the next
// is cut. Only a space separates; a double quote counts only as a token's
// first byte, and an unmatched one ends the splitting. `tail` is only read.
void SplitCommandTail(const char* tail, const TokenStep& step);

// The tail of a whole command line: what follows the program name (quoted or
// not) and the blanks and control bytes after it. Points into `command_line`.
const char* FindCommandTail(const char* command_line);

}  // namespace tressik
