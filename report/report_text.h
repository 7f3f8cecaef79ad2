// The report text: the extensions a line each, or "Drag files".
#pragma once

#include <string>

#include "collect/extension_set.h"

namespace tressik {

// Every extension of the set in order, each followed by "\n"; "Drag files"
// when the set is empty.
std::string BuildReportText(const ExtensionSet& set);

}  // namespace tressik
