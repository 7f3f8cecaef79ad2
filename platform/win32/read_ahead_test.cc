// Walks with and without the helpers that read ahead, on the drive T: that
// the test run provides (see wine_tests.sh).
#include "platform/win32/read_ahead.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <tlhelp32.h>  // after windows.h, which it needs
// clang-format on

#include "collect/walk_path.h"
#include "platform/common/testing/walk_with_settings.h"

namespace tressik {
namespace {

int RunningThreads() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 thread;
  thread.dwSize = sizeof thread;
  for (BOOL more = ::Thread32First(snapshot, &thread); more;
       more = ::Thread32Next(snapshot, &thread))
    if (thread.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  ::CloseHandle(snapshot);
  return count;
}

TEST(Win32ReadAhead, WalksGiveTheSameReportWithAndWithoutHelpers) {
  using testing::WalkWithSettings;
  const ExtensionSet without = WalkWithSettings("T:\\", {ReadAheadPolicy::kNever, 0});
  ASSERT_FALSE(without.empty());
  const int threads = RunningThreads();
  for (const char* path : {"T:\\", "T:\\\\", "T:/"}) {
    EXPECT_EQ(WalkWithSettings(path, {ReadAheadPolicy::kAlways, 0}), without) << path;
    // The walk has ended, and its helpers with it, before any report is made.
    EXPECT_EQ(RunningThreads(), threads) << path;
  }
  EXPECT_EQ(WalkWithSettings("T:\\linked.dir", {ReadAheadPolicy::kAlways, 0}),
            (ExtensionSet{"dir\\README", "md"}));
  EXPECT_EQ(WalkWithSettings("T:\\web\\level0", {ReadAheadPolicy::kAlways, 0}).size(), 15u);
}

TEST(Win32ReadAhead, HelpersEndAtOnceWhateverTheyAreGiven) {
  const int threads = RunningThreads();
  {
    WalkWarming warming(ReadAheadPolicy::kAlways);
    StartReadAhead(warming, {{"T:\\missing", "", 0, 0},
                             {"T:\\a.txt", "", 0, 0},
                             {"T:\\", "no such entry", 0, 0},
                             {std::string(300, 'x'), "", 0, 0},
                             {"\\\\?\\T:\\", "", 0, 0}});
    for (int i = 0; i < 100; ++i) warming.helpers->FolderListed();
  }
  EXPECT_EQ(RunningThreads(), threads);
}

}  // namespace
}  // namespace tressik
