// The walk's thread and the progress window, with stand-in walks that look
// for the window from the walk's side.
#include "platform/progress.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tressik {
namespace {

// A window captioned Tressik counts only when it has a Cancel control; any other window under that
// caption, or none, gives null.
HWND ProgressWindow() {
  const HWND window = ::FindWindowW(nullptr, L"Tressik");
  return window != nullptr && ::GetDlgItem(window, IDCANCEL) != nullptr ? window : nullptr;
}

TEST(Win32Progress, AQuickWalkShowsNoWindow) {
  WalkProgress progress;
  // Starts true, so a walk body that never runs fails the check below as well.
  bool seen = true;
  EXPECT_TRUE(RunWalk(progress, "Tressik", [&] {
    ::Sleep(150);
    seen = ProgressWindow() != nullptr;
  }));
  EXPECT_FALSE(seen);
}

TEST(Win32Progress, ALongWalkShowsGrowingCountsAndCancelStopsIt) {
  WalkProgress progress;
  std::vector<long> files_shown;
  bool stopped = false;
  EXPECT_FALSE(RunWalk(progress, "Tressik", [&] {
    HWND window = nullptr;
    // Each tick counts one file and sleeps 10 ms, so the window is looked for from about 1 s in
    // and Cancel is clicked at tick 160; the loop then ends on CancelRequested rather than at
    // 1000.
    for (int tick = 0; tick < 1000 && !CancelRequested(progress); ++tick) {
      Bump(progress.files);
      if (window == nullptr && tick >= 100) window = ProgressWindow();
      if (window != nullptr && (tick == 120 || tick == 160)) {
        char text[64] = "";
        ::GetDlgItemTextA(window, 102, text, sizeof text);
        std::string digits(text);
        // Drops digit separators, so a shown "1,234" reads as 1234.
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        files_shown.push_back(std::atol(digits.c_str()));
      }
      if (window != nullptr && tick == 160)
        ::SendMessageW(::GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
      ::Sleep(10);
    }
    stopped = CancelRequested(progress);
  }));
  EXPECT_TRUE(stopped);
  ASSERT_EQ(files_shown.size(), 2u);
  EXPECT_GT(files_shown[0], 0);
  EXPECT_GT(files_shown[1], files_shown[0]);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

}  // namespace
}  // namespace tressik
