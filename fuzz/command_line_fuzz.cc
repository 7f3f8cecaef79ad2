// Feeds arbitrary bytes to the command-line functions and checks each against
// a byte-at-a-time model of the same rules. The input up to its first NUL is
// both a command-line tail and a whole command line. Every text goes to the code in a heap block of
// exactly its size, so AddressSanitizer reports a read past its NUL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Tokens = std::vector<std::string>;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "command line differs from its model: %s\n", what);
  std::abort();
}

std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// The splitting as a machine that takes one byte at a time: a token starts
// quoted or not; a space ends an unquoted token, the next quote a quoted one,
// and the byte after a closing quote is dropped. An open quote at the end
// yields nothing.
Tokens ModelSplit(const std::string& tail) {
  enum { kStart, kUnquoted, kQuoted, kAfterQuote } state = kStart;
  Tokens tokens;
  std::string token;
  for (const char byte : tail) {
    switch (state) {
      case kStart:
        token.clear();
        if (byte == '"') {
          state = kQuoted;
        } else {
          token += byte;
          state = kUnquoted;
        }
        break;
      case kUnquoted:
        if (byte == ' ') {
          tokens.push_back(token);
          state = kStart;
        } else {
          token += byte;
        }
        break;
      case kQuoted:
        if (byte == '"') {
          tokens.push_back(token);
          state = kAfterQuote;
        } else {
          token += byte;
        }
        break;
      case kAfterQuote:
        state = kStart;
        break;
    }
  }
  if (state == kUnquoted) tokens.push_back(token);
  return tokens;
}

// Where the tail begins: after a quoted name and its closing quote, or after
// the bytes above 0x20 of an unquoted one; then after every byte up to 0x20.
std::size_t ModelTailOffset(const std::string& line) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    at = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (at < line.size() && static_cast<unsigned char>(line[at]) > 0x20) ++at;
  }
  while (at < line.size() && static_cast<unsigned char>(line[at]) <= 0x20) ++at;
  return at;
}

void CheckSplit(const std::string& tail) {
  const std::unique_ptr<char[]> copy = ExactCopy(tail);
  Tokens tokens;
  tressik::SplitCommandTail(copy.get(), [&](std::string token) {
    Require(std::memcmp(copy.get(), tail.c_str(), tail.size() + 1) == 0, "tail written to");
    tokens.push_back(std::move(token));
  });
  Require(tokens == ModelSplit(tail), "tokens");
  Require(std::memcmp(copy.get(), tail.c_str(), tail.size() + 1) == 0, "tail written to");
}

void CheckTailOffset(const std::string& line) {
  const std::unique_ptr<char[]> copy = ExactCopy(line);
  const char* tail = tressik::FindCommandTail(copy.get());
  Require(tail >= copy.get() && tail <= copy.get() + line.size(), "tail outside the line");
  Require(static_cast<std::size_t>(tail - copy.get()) == ModelTailOffset(line), "tail offset");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = bytes.substr(0, bytes.find('\0'));
  CheckSplit(text);
  CheckTailOffset(text);
  return 0;
}
