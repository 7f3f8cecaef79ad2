// The forms in which the list is served on the clipboard, target by target.
#include "platform/gtk/clipboard_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tressik {
namespace {

// Plain text keeps every byte, line feeds included; UTF-8 text gets a
// replacement mark for each byte that is not UTF-8, and nothing else changes.
TEST(TextInForm, ServesExactBytesAsPlainTextAndValidUtf8AsUtf8) {
  const std::string report = "txt\n\xe9\n\xe2\x82\xac\n";
  const std::string valid = "txt\n\xef\xbf\xbd\n\xe2\x82\xac\n";
  const std::pair<const char*, std::string> cases[] = {
      {"text/plain", report},
      {"STRING", report},
      {"TEXT", report},
      {"UTF8_STRING", valid},
      {"text/plain;charset=utf-8", valid},
  };
  ASSERT_EQ(kTextTargetCount, sizeof cases / sizeof cases[0]);  // a row for each target
  for (const auto& [name, served] : cases) {
    SCOPED_TRACE(name);
    const TextTarget* target = nullptr;
    for (const TextTarget& offered : kTextTargets) {
      if (std::strcmp(offered.name, name) == 0) target = &offered;
    }
    ASSERT_NE(target, nullptr) << "not offered";
    EXPECT_EQ(TextInForm(report, target->form), served);
    EXPECT_EQ(TextInForm(valid, target->form), valid);
  }
}

}  // namespace
}  // namespace tressik
