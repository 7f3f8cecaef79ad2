// Joining the set into the report text.
#include "report/report_text.h"

namespace tressik {

std::string BuildReportText(const ExtensionSet& set) {
  std::string text;
  for (const std::string& extension : set) {
    text += extension;
    text += '\n';
  }
  // Every member adds at least its line feed, so this is the empty set.
  if (text.empty()) text = "Drag files";
  return text;
}

}  // namespace tressik
