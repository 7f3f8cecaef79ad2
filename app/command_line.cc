// Cutting the command-line tail into paths, and forming it from argv.
#include "app/command_line.h"

#include <cstring>

namespace tressik {
namespace {

bool IsBlankOrControl(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value != 0 && value <= 0x20;
}

bool HoldsQuote(const std::string& text) { return text.find('"') != std::string::npos; }

// A program name ends at the first blank or control byte unless quoted.
bool ProgramNameNeedsQuotes(const std::string& name) {
  if (name.empty()) return true;
  for (char byte : name)
    if (IsBlankOrControl(byte)) return true;
  return false;
}

// Only a space ends an unquoted token, but a leading blank of the first token
// would be passed over together with the blanks after the program name.
bool ArgumentNeedsQuotes(const std::string& argument) {
  return argument.empty() || argument.find(' ') != std::string::npos ||
         IsBlankOrControl(argument[0]);
}

// Writes `text`, quoted if `quoted`; false when no writing gives it back.
bool AppendToken(std::string& line, const std::string& text, bool quoted) {
  if (quoted ? HoldsQuote(text) : text[0] == '"') return false;
  if (quoted) line += '"';
  line += text;
  if (quoted) line += '"';
  return true;
}

}  // namespace

void SplitCommandTail(const char* tail, const TokenStep& step) {
  const char* p = tail;
  while (*p != '\0') {
    if (*p == '"') {
      const char* close = std::strchr(p + 1, '"');
      if (close == nullptr) return;  // unmatched: nothing from here on
      step(std::string(p + 1, close));
      if (close[1] == '\0') return;
      p = close + 2;  // the byte after the closing quote is a separator, whatever it is
    } else {
      // The token's first byte never ends it, even when it is a space.
      const char* space = std::strchr(p + 1, ' ');
      if (space == nullptr) {
        step(std::string(p));
        return;
      }
      step(std::string(p, space));
      p = space + 1;
    }
  }
}

const char* FindCommandTail(const char* command_line) {
  const char* p = command_line;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (static_cast<unsigned char>(*p) > 0x20) ++p;
  }
  while (IsBlankOrControl(*p)) ++p;
  return p;
}

std::string FormCommandLine(int argc, const char* const* argv) {
  std::string line;
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (!AppendToken(line, program, ProgramNameNeedsQuotes(program))) line = "tressik";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t before = line.size();
    line += ' ';
    if (!AppendToken(line, argument, ArgumentNeedsQuotes(argument))) line.resize(before);
  }
  return line;
}

}  // namespace tressik
