// Cutting the command-line tail into paths.
#include "app/command_line.h"

#include <cstring>

namespace tressik {
namespace {

bool IsBlankOrControl(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value != 0 && value <= 0x20;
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

}  // namespace tressik
