// The splitting of command lines, as tables of cases.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tressik {
namespace {

std::vector<std::string> Split(const std::string& tail) {
  std::vector<std::string> tokens;
  SplitCommandTail(tail.c_str(), [&](std::string token) { tokens.push_back(token); });
  return tokens;
}

// In the tables, ~ stands for a space and ^ for a double quote, so that the
// rows read as the bytes they hold.
std::string Bytes(std::string text) {
  for (char& byte : text) {
    if (byte == '~') byte = ' ';
    if (byte == '^') byte = '"';
  }
  return text;
}

struct SplitCase {
  const char* tail;
  std::vector<std::string> tokens;
};

TEST(SplitCommandTail, CutsTokensAsWindowsProgramsReceiveThem) {
  const SplitCase cases[] = {
      {"", {}},
      {"C:\\a.txt~C:\\b.doc", {"C:\\a.txt", "C:\\b.doc"}},
      {"C:\\a.txt~^C:\\My~Files^~C:\\b.doc", {"C:\\a.txt", "C:\\My~Files", "C:\\b.doc"}},
      {"^a~b^", {"a~b"}},
      {"a~", {"a"}},
      {"^a~b^~", {"a~b"}},
      {"a~~b", {"a", "~b"}},
      {"a~~~b", {"a", "~", "b"}},
      {"a~~~~b", {"a", "~", "~b"}},
      {"a~~", {"a", "~"}},
      {"~a", {"~a"}},
      {"~", {"~"}},
      {"^a~b^x~c", {"a~b", "~c"}},
      {"^a^x^b^", {"a", "b"}},
      {"^a~b^^c~d^", {"a~b", "c", "d^"}},
      {"^a^~~b", {"a", "~b"}},
      {"a~~^b~c^", {"a", "~^b", "c^"}},
      {"^^", {""}},
      {"a~^^~b", {"a", "", "b"}},
      {"a^b~c^", {"a^b", "c^"}},
      {"^a\tb^~c\td", {"a\tb", "c\td"}},
      {"^a~b", {}},
      {"a~^b~c", {"a"}},
      {"a~^", {"a"}},
      // Bytes above 0x7F and line ends are ordinary bytes of a token.
      {"\xe9t\xe9~a\r\nb", {"\xe9t\xe9", "a\r\nb"}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& token : c.tokens) expected.push_back(Bytes(token));
    EXPECT_EQ(Split(Bytes(c.tail)), expected) << "tail: " << c.tail;
  }
}

TEST(SplitCommandTail, RunsEachStepBeforeCuttingTheNextTokenAndLeavesTheTailAsItWas) {
  const std::string tail = "a \"b c\" a";
  const std::string before = tail;
  std::vector<std::string> events;
  SplitCommandTail(tail.c_str(), [&](std::string token) {
    events.push_back("walk " + token);
    EXPECT_EQ(tail, before);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"walk a", "walk b c", "walk a"}));
  EXPECT_EQ(tail, before);
}

TEST(FindCommandTail, CutsOffTheProgramNameAndTheBlanksAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Tools\\tool.exe~a~b", "a~b"},
      {"^C:\\Program~Files\\tool.exe^~^C:\\My~Files^", "^C:\\My~Files^"},
      {"^tool^a~b", "a~b"},
      {"tool\t~\ta~b", "a~b"},
      {"to^ol~x", "x"},
      {"tool", ""},
      {"^tool", ""},
      {"~tool~a", "tool~a"},
      // Bytes above 0x7F belong to an unquoted name; control bytes end it.
      {"t\xf6\xf6l~a", "a"},
      {"tool\x01\x1f~a", "a"},
      {"", ""},
  };
  for (const auto& [line, tail] : cases) {
    const std::string bytes = Bytes(line);
    EXPECT_EQ(std::string(FindCommandTail(bytes.c_str())), Bytes(tail)) << "line: " << line;
  }
}

}  // namespace
}  // namespace tressik
