// Starts the keeper, the small program that serves the list on the clipboard
// after the run has ended.
#pragma once

#include <chrono>
#include <string>

namespace tressik {

// The display systems the keeper serves, as its one argument names them.
inline constexpr const char kX11Keeper[] = "x11";
inline constexpr const char kWaylandKeeper[] = "wayland";

// Starts the keeper that lies beside the desktop module, for `display_system`
// and the display the environment names, detached from the run: in a
// session of its own, not the run's child, holding none of the run's
// descriptors. Hands it `text`, then waits up to `limit` for it to say that
// it serves the clipboard. True when it does.
bool StartKeeper(const char* display_system, const std::string& text,
                 std::chrono::milliseconds limit);

}  // namespace tressik
