// The box that shows the report: a dialog of its own with the list and one
// OK button.
#pragma once

#include <functional>
#include <string>

namespace tressik {

// What the box does with a copy the user makes from it (Ctrl+C, Ctrl+X, the
// context menu's Copy): `bytes` are the report's own bytes of the selected
// text, not the marks that stand in for bytes that are not UTF-8.
using CopyFromBox = std::function<void(std::string bytes)>;

// Shows `report` under `caption`, with bytes that are not UTF-8 as
// replacement marks, and returns once the user has dismissed it, or once
// the program is asked to end (SIGTERM, SIGHUP, SIGINT). A copy from the
// box goes to `copy` instead of GTK's own clipboard.
void ShowReportWindow(const std::string& report, const char* caption, const CopyFromBox& copy);

}  // namespace tressik
