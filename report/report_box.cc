// Showing the report in the message box.
#include "report/report_box.h"

#include "platform/message_box.h"

namespace tressik {

const char kCaption[] = "Tressik";

void ShowReportBox(const std::string& text) {
  // Whichever way the box was closed, or whether it could be shown at all,
  // the run ends the same way.
  MessageBoxA(nullptr, text.c_str(), kCaption, kMbOk);
}

}  // namespace tressik
