// The system's message box: shows a text under a caption and waits until the
// user dismisses it.
#pragma once

namespace tressik {

constexpr unsigned kMbOk = 0;  // one OK button, no icon

// `owner` is the owning window, or null for none. Returns the button pressed.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style);

}  // namespace tressik
