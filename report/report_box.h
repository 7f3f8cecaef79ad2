// The message box that shows the report.
#pragma once

#include <string>

namespace tressik {

extern const char kCaption[];  // "Tressik"

// Shows the report text in the system's message box, captioned "Tressik",
// and waits until the user dismisses it.
void ShowReportBox(const std::string& text);

}  // namespace tressik
