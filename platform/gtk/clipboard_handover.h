// Hands the clipboard to an X11 clipboard manager, within a bounded time.
#pragma once

#include <chrono>

namespace tressik {

// Asks the display's clipboard manager to save what the program serves on
// the clipboard, and serves it meanwhile, for up to `limit`. True when the
// manager answered that it saved it; false when there is no manager, when
// it refused, or when it did not answer in time.
bool HandOverToClipboardManager(std::chrono::milliseconds limit);

}  // namespace tressik
