// The window of a long walk on a virtual X server of the tests' own: it
// appears while the walk runs and its counts move, the box takes its place,
// and Cancel, Escape or the close button end the run at once, with the
// clipboard left as it was and no box. The walk is made long by the tests'
// FUSE mirror answering late, in a mount namespace of the test's own (root
// only; skipped elsewhere).
#include <gtest/gtest.h>
#include <unistd.h>

// After GoogleTest, whose names Xlib's macros would replace.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#undef None
#undef Bool
#undef Status

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gtk/testing/close_button.h"
#include "platform/gtk/testing/test_support.h"
#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/slow_tree.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

using namespace desktop_test;

class ProgressWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    missing_ = Missing({"Xvfb", "xdotool", "xclip"});
    if (missing_.empty()) server_ = StartXServer(1024, 768);
  }
  static void TearDownTestSuite() { StopXServer(server_); }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_ << " not found";
    if (std::string(TRESSIK_MIRROR_FS).empty()) GTEST_SKIP() << "built without libfuse3";
    const std::string why = test_tree::EnterOwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(server_.display, "") << "Xvfb did not start";
    setenv("DISPLAY", server_.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("GDK_BACKEND");
    setenv("NO_AT_BRIDGE", "1", 1);
    root_ = test_tree::MakeTempFolder();
    mount_ = root_ + "/slow";
    display_ = XOpenDisplay(server_.display.c_str());
    ASSERT_NE(display_, nullptr);
    // Every window that is mapped from now on is seen.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, 0);
  }

  void TearDown() override {
    if (root_.empty()) return;
    if (program_ > 0) WaitFor(program_, Clock::now());
    if (copier_ > 0) WaitFor(copier_, Clock::now());
    EndKeepers();
    if (display_ != nullptr) XCloseDisplay(display_);
    test_tree::Unmount(mount_);
    test_tree::RemoveTree(root_);
    for (const char* side : {".out", ".err", ".copied"}) unlink((root_ + side).c_str());
  }

  // A walk of `folders` folders of `files` files, each answer of the file
  // system `delay_ms` late.
  void MountSlowTree(int folders, int files, int delay_ms) {
    ASSERT_EQ(test_tree::MountSlowTree(TRESSIK_MIRROR_FS, root_, {folders, files, 7, delay_ms}),
              "");
  }

  void Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TRESSIK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    program_ = SpawnToFiles(argv, root_ + ".out", root_ + ".err");
    ASSERT_GT(program_, 0);
  }

  int Finish(Clock::duration limit) {
    const int exit_code = WaitFor(program_, Clock::now() + limit);
    program_ = -1;
    return exit_code;
  }

  // The program's visible window titled "Tressik"; "" when none shows
  // within `limit`.
  std::string FindWindow(Clock::duration limit = seconds(10)) const {
    std::string found;
    Await(
        [&] {
          std::istringstream windows(
              Capture({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                       std::to_string(program_), "--name", "^Tressik$"})
                  .out);
          windows >> found;
          return !found.empty();
        },
        limit);
    return found;
  }

  // The top half of the window's pixels: its heading and the first counts.
  std::string TopHalf(const std::string& window) const {
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, id, &attributes) == 0) return "";
    XImage* image =
        XGetImage(display_, id, 0, 0, attributes.width, attributes.height / 2, AllPlanes, ZPixmap);
    if (image == nullptr) return "";
    std::string pixels(image->data, image->bytes_per_line * image->height);
    XDestroyImage(image);
    return pixels;
  }

  // The top-level windows mapped so far that were not there before the test.
  std::set<Window> MappedWindows() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect)
        mapped_.insert(event.xmap.window);
    }
    return mapped_;
  }

  // The middle of the window on the screen.
  static std::pair<int, int> MiddleOf(const std::string& window) {
    std::istringstream lines(Capture({"xdotool", "getwindowgeometry", "--shell", window}).out);
    int x = 0, y = 0, width = 0, height = 0;
    for (std::string line; std::getline(lines, line);) {
      for (const auto& [name, value] :
           {std::pair{"X=", &x}, {"Y=", &y}, {"WIDTH=", &width}, {"HEIGHT=", &height}}) {
        if (line.rfind(name, 0) == 0) *value = std::atoi(line.c_str() + std::strlen(name));
      }
    }
    return {x + width / 2, y + height / 2};
  }

  static void PressKey(const std::string& window, const std::string& key) {
    Capture({"xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", key});
  }

  // Another program holds the clipboard with `text`, for as long as the test.
  void CopyElsewhere(const std::string& text) {
    const std::string path = root_ + ".copied";
    std::ofstream(path) << text;
    copier_ = SpawnToFiles({"xclip", "-quiet", "-selection", "clipboard", "-i", path}, "/dev/null",
                           "/dev/null");
    ASSERT_TRUE(Await([&] { return ReadClipboard() == text; }, seconds(5)));
  }

  static std::string ReadClipboard() {
    return Capture({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).out;
  }

  static std::string missing_;
  static XServer server_;
  Display* display_ = nullptr;
  std::set<Window> mapped_;
  std::string root_, mount_;
  pid_t program_ = -1;
  pid_t copier_ = -1;
};

std::string ProgressWindowTest::missing_;
XServer ProgressWindowTest::server_;

TEST_F(ProgressWindowTest, ShowsGrowingCountsThenTheBoxInTheSameWindow) {
  MountSlowTree(8, 50, 60);  // two to three seconds
  Start({mount_});
  const std::string window = FindWindow();
  ASSERT_NE(window, "") << "no progress window";
  const std::string before = TopHalf(window);
  const auto middle = MiddleOf(window);
  Sleep(milliseconds(700));
  EXPECT_NE(TopHalf(window), before) << "the counts did not move";

  // The box takes the window over: the same window, no other, around the
  // same middle.
  ASSERT_TRUE(
      Await([&] { return ReadClipboard() == "x0\nx1\nx2\nx3\nx4\nx5\nx6\n"; }, seconds(10)));
  EXPECT_EQ(FindWindow(), window);
  Sleep(milliseconds(300));  // the move follows the new size
  const auto box_middle = MiddleOf(window);
  EXPECT_NEAR(box_middle.first, middle.first, 2);
  EXPECT_NEAR(box_middle.second, middle.second, 2);
  EXPECT_EQ(MappedWindows().size(), 1u);
  PressKey(window, "Return");
  EXPECT_EQ(Finish(seconds(5)), 0);
  EXPECT_EQ(ReadFile(root_ + ".err"), "");
}

TEST_F(ProgressWindowTest, AQuickWalkShowsTheBoxAlone) {
  test_tree::MakeFolder(mount_);
  test_tree::MakeFile(mount_ + "/a.txt");
  Start({mount_});
  const std::string box = FindWindow();
  ASSERT_NE(box, "");
  ASSERT_TRUE(Await([&] { return ReadClipboard() == "txt\n"; }, seconds(5)));
  EXPECT_EQ(MappedWindows().size(), 1u);
  PressKey(box, "Return");
  EXPECT_EQ(Finish(seconds(5)), 0);
}

TEST_F(ProgressWindowTest, CancelEndsTheRunAtOnceWithoutBoxOrCopy) {
  const std::pair<const char*, void (*)(const std::string&)> cancels[] = {
      {"Escape", [](const std::string& window) { PressKey(window, "Escape"); }},
      {"the close button",
       [](const std::string& window) {
         EXPECT_TRUE(PressCloseButton(std::strtoul(window.c_str(), nullptr, 10)));
       }},
      {"Cancel", [](const std::string& window) { PressKey(window, "space"); }},
  };
  MountSlowTree(1000, 7, 60);  // far longer than any test
  CopyElsewhere("the user's own");
  for (const auto& [how, cancel] : cancels) {
    SCOPED_TRACE(how);
    Start({mount_});
    const std::string window = FindWindow();
    ASSERT_NE(window, "");
    cancel(window);
    EXPECT_EQ(Finish(seconds(2)), 0);
    EXPECT_EQ(ReadClipboard(), "the user's own");
    EXPECT_EQ(ReadFile(root_ + ".out"), "");
    EXPECT_EQ(ReadFile(root_ + ".err"), "");
  }
  EXPECT_EQ(Keepers().size(), 0u);
}

// A folder that takes longer to list than anyone waits: the window goes at
// once, and the run ends with 0 once the kernel lets the call go.
TEST_F(ProgressWindowTest, CancelInsideALongCallClosesTheWindowAtOnce) {
  MountSlowTree(1, 7, 4000);
  Start({mount_});
  const std::string window = FindWindow();
  ASSERT_NE(window, "");
  PressKey(window, "Escape");
  EXPECT_TRUE(Await([&] { return FindWindow(milliseconds(0)).empty(); }, seconds(1)));
  EXPECT_EQ(Finish(seconds(10)), 0);
}

}  // namespace
}  // namespace tressik
