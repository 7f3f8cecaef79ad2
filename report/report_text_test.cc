// The report text of sets, as a table of cases.
#include "report/report_text.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

TEST(BuildReportText, JoinsTheSetOneLineFeedEachOrSaysDragFiles) {
  const std::pair<ExtensionSet, std::string> cases[] = {
      {{}, "Drag files"},
      {{"txt"}, "txt\n"},
      {{"txt", "bmp"}, "bmp\ntxt\n"},
      {{""}, "\n"},
      {{"", "(null)", "my ext\\x"}, "\n(null)\nmy ext\\x\n"},
  };
  for (const auto& [set, text] : cases) EXPECT_EQ(BuildReportText(set), text);
}

}  // namespace
}  // namespace tressik
