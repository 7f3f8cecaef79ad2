// The program on a real X display: a virtual X server of the tests' own, the
// box found by its title, the clipboard read while the box is open, and the
// box dismissed as a person would. Every wait has a deadline, and whatever a
// test started is killed when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gtk/testing/clipboard_manager.h"
#include "platform/gtk/testing/close_button.h"
#include "platform/gtk/testing/test_support.h"
#include "platform/gtk/testing/window_icon.h"
#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

using namespace desktop_test;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

class X11Test : public ::testing::Test {
 protected:
  // One virtual X server for all the tests of a run.
  static void SetUpTestSuite() {
    missing_ = Missing({"Xvfb", "xdotool", "xclip"});
    if (!missing_.empty()) return;
    server_ = StartXServer(kScreenWidth, kScreenHeight);
  }

  static void TearDownTestSuite() { StopXServer(server_); }

  void SetUp() override {
    if (!missing_.empty()) {
      GTEST_SKIP() << "no virtual X server to test on: " << missing_
                   << " not found (scripts/install-deps.sh desktop-test installs them)";
    }
    ASSERT_NE(server_.display, "") << "Xvfb did not start";
    setenv("DISPLAY", server_.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("GDK_BACKEND");
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus runs here
    root_ = test_tree::MakeTempFolder();
    out_path_ = root_ + ".out";
    err_path_ = root_ + ".err";
  }

  void TearDown() override {
    if (root_.empty()) return;                          // skipped
    if (program_ > 0) WaitFor(program_, Clock::now());  // kills it if it still runs
    if (copier_ > 0) WaitFor(copier_, Clock::now());
    StopClipboardManager();
    EndKeepers();
    test_tree::RemoveTree(root_);
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
  }

  void Start(const std::vector<std::string>& args, const std::string& binary = TRESSIK_BINARY) {
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    program_ = SpawnToFiles(argv, out_path_, err_path_);
    ASSERT_GT(program_, 0);
  }

  // Waits for the run to end; -1 when it did not end in time.
  int Finish(seconds limit = seconds(10)) {
    const int exit_code = WaitFor(program_, Clock::now() + limit);
    program_ = -1;
    return exit_code;
  }

  // The running program's shown window titled exactly "Tressik", or "" when
  // none appears; any program's when it is not the one started (0). The
  // window of an earlier run may linger for a moment.
  std::string FindBox(bool of_the_program_started = true) const {
    std::vector<std::string> search = {"xdotool", "search", "--all", "--onlyvisible"};
    if (of_the_program_started) search.insert(search.end(), {"--pid", std::to_string(program_)});
    search.insert(search.end(), {"--name", "^Tressik$"});
    std::string box;
    Await(
        [&] {
          std::istringstream windows(Capture(search).out);
          for (std::string window; windows >> window;) {
            if (Capture({"xdotool", "getwindowname", window}).out == "Tressik\n") box = window;
          }
          return !box.empty();
        },
        seconds(10));
    return box;
  }

  static std::string ReadSelection(const std::string& selection, const std::string& target) {
    return Capture({"xclip", "-o", "-selection", selection, "-t", target}).out;
  }

  static std::string ReadClipboard(const std::string& target) {
    return ReadSelection("clipboard", target);
  }

  // Checks every target of the clipboard against `report`.
  static void ExpectClipboardHolds(const std::string& report) {
    EXPECT_EQ(ReadClipboard("text/plain"), report);
    EXPECT_EQ(ReadClipboard("STRING"), report);
    EXPECT_EQ(ReadClipboard("TEXT"), report);
    EXPECT_EQ(ReadClipboard("UTF8_STRING"), AsValidUtf8(report));
    EXPECT_EQ(ReadClipboard("text/plain;charset=utf-8"), AsValidUtf8(report));
  }

  // Another program copies `text`, and serves it for one paste.
  void CopyElsewhere(const std::string& text) {
    const std::string path = root_ + "/copied";
    std::ofstream(path) << text;
    copier_ =
        SpawnToFiles({"xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-i", path},
                     "/dev/null", "/dev/null");
  }

  // The run of a folder with a name that is not UTF-8, dismissed with Return.
  // The report it must leave on the clipboard.
  std::string RunAndPressReturn() {
    test_tree::MakeFile(root_ + "/a.txt");
    test_tree::MakeFile(root_ + "/b.\xe9");
    Start({root_});
    const std::string box = FindBox();
    EXPECT_NE(box, "");
    PressKey(box, "Return");
    // GTK waited ten seconds for a manager that does not answer.
    EXPECT_EQ(Finish(seconds(3)), 0);
    return "txt\n\xe9\n";
  }

  // The run of RunAndPressReturn's folder, in which, once another program
  // has taken the clipboard, the user selects all of the box's text and
  // copies it with Ctrl+C before pressing Return. The report it must leave.
  std::string RunCopyFromTheBoxAndPressReturn() {
    test_tree::MakeFile(root_ + "/a.txt");
    test_tree::MakeFile(root_ + "/b.\xe9");
    const std::string report = "txt\n\xe9\n";
    Start({root_});
    const std::string box = FindBox();
    EXPECT_NE(box, "");
    CopyElsewhere("other");
    EXPECT_TRUE(Await([] { return ReadClipboard("text/plain") == "other"; }, seconds(5)));
    WaitFor(copier_, Clock::now() + seconds(2));  // gone after its one paste
    copier_ = -1;
    Capture({"xdotool", "mousemove", "--window", box, "40", "30", "click", "1"});
    PressKey(box, "ctrl+a");
    PressKey(box, "ctrl+c");
    // While the box is open, the copy is served as the program's offer is.
    EXPECT_TRUE(Await([&] { return ReadClipboard("STRING") == report; }, seconds(5)));
    ExpectClipboardHolds(report);
    PressKey(box, "Return");
    EXPECT_EQ(Finish(seconds(3)), 0);
    return report;
  }

  static std::pair<int, int> SizeOf(const std::string& window) {
    std::istringstream lines(Capture({"xdotool", "getwindowgeometry", "--shell", window}).out);
    std::pair<int, int> size = {-1, -1};
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("WIDTH=", 0) == 0) size.first = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) size.second = std::atoi(line.c_str() + 7);
    }
    return size;
  }

  static void PressKey(const std::string& window, const std::string& key) {
    Capture({"xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", key});
  }

  static std::string missing_;
  static XServer server_;
  std::string root_, out_path_, err_path_;
  pid_t program_ = -1;
  pid_t copier_ = -1;
};

std::string X11Test::missing_;
XServer X11Test::server_;

TEST_F(X11Test, ServesTheReportWhileTheBoxIsOpenAndEndsWhenEnterPressesOk) {
  for (const Case& run : MakeCases(root_)) {
    SCOPED_TRACE(run.name);
    const std::string report = ReportWithoutDisplay(run.args);
    EXPECT_EQ(report, run.report);
    Start(run.args);
    const std::string box = FindBox();
    ASSERT_NE(box, "");
    EXPECT_EQ(ReadClipboard("text/plain"), report);
    EXPECT_EQ(ReadClipboard("STRING"), report);
    EXPECT_EQ(ReadClipboard("UTF8_STRING"), AsValidUtf8(report));
    EXPECT_EQ(ReadClipboard("text/plain;charset=utf-8"), AsValidUtf8(report));
    const auto [width, height] = SizeOf(box);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, kScreenWidth);
    EXPECT_LE(height, kScreenHeight);
    PressKey(box, "Return");
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(out_path_), "");  // shown, not printed
    EXPECT_EQ(ReadFile(err_path_), "");
  }
}

// What the box shows, as the person reading it can take it: everything in
// its text selected, which GTK offers as the PRIMARY selection.
TEST_F(X11Test, ShowsTheReportAsPlainTextWithReplacementMarks) {
  for (const Case& run : MakeCases(root_)) {
    SCOPED_TRACE(run.name);
    Start(run.args);
    const std::string box = FindBox();
    ASSERT_NE(box, "");
    Capture({"xdotool", "mousemove", "--window", box, "40", "30", "click", "1"});
    PressKey(box, "ctrl+a");
    std::string shown;
    Await(
        [&] {
          shown = ReadSelection("primary", "UTF8_STRING");
          return shown == AsValidUtf8(run.report);
        },
        seconds(5));
    EXPECT_EQ(shown, AsValidUtf8(run.report));
    PressKey(box, "Escape");
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(err_path_), "");
  }
}

// What a screen reader's tool learns of the box through the accessibility
// bus of a session bus of the test's own: a dialog named by its caption and
// described by the list, or by the first lines and the count of a long one.
TEST_F(X11Test, TellsAScreenReaderWhatTheBoxHolds) {
  if (Capture({"/usr/bin/python3", "-c", "import pyatspi"}).exit_code != 0 ||
      !OnPath("dbus-daemon")) {
    GTEST_SKIP() << "no accessibility bus to read: python3-pyatspi or dbus-daemon not found "
                    "(scripts/install-deps.sh desktop-test installs them)";
  }
  const std::string address_path = root_ + "/bus";
  // The bus's socket goes in the test's own folder, not in /tmp.
  const pid_t bus = SpawnToFiles(
      {"dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:dir=" + root_},
      address_path, "/dev/null");
  std::string address;
  ASSERT_TRUE(Await(
      [&] {
        address = ReadFile(address_path);
        return address.find('\n') != std::string::npos;
      },
      seconds(10)));
  address.pop_back();
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  unsetenv("NO_AT_BRIDGE");
  for (const Case& run : MakeCases(root_)) {
    SCOPED_TRACE(run.name);
    std::string told = AsValidUtf8(run.report);
    const std::size_t lines = std::count(told.begin(), told.end(), '\n');
    if (lines > 20) {
      std::size_t first_lines_end = 0;
      for (int line = 0; line < 20; ++line) first_lines_end = told.find('\n', first_lines_end) + 1;
      told = std::to_string(lines) + " extensions, the first 20:\n" +
             told.substr(0, first_lines_end) + "and " + std::to_string(lines - 20) +
             " more in the window.";
    } else if (lines > 0) {
      told = std::to_string(lines) + " extensions:\n" + told;
    }
    std::string escaped;
    for (char byte : told)
      escaped += byte == '\n' ? "\\n" : byte == '\\' ? "\\\\" : std::string(1, byte);

    Start(run.args);
    const std::string box = FindBox();
    ASSERT_NE(box, "");
    const Output tree =
        Capture({"/usr/bin/python3", TRESSIK_ACCESSIBLE_TREE, "tressik", "10"}, seconds(20));
    EXPECT_EQ(tree.exit_code, 0);
    EXPECT_NE(
        tree.out.find("\n  [dialog] 'Tressik' description='" + escaped + "' described-by=text\n"),
        std::string::npos)
        << tree.out;
    EXPECT_NE(tree.out.find("[text] 'Extensions'\n"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("[push button] 'OK'\n"), std::string::npos) << tree.out;
    PressKey(box, "Return");
    EXPECT_EQ(Finish(), 0);
  }
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  WaitFor(bus, Clock::now());  // ends the bus and the accessibility services it started
}

// Window managers and task bars that read _NET_WM_ICON show the program's
// own icon, in the usual sizes.
TEST_F(X11Test, CarriesTheProgramsIcon) {
  Start({});
  const std::string box = FindBox();
  ASSERT_NE(box, "");
  EXPECT_EQ(IconSizes(std::stoul(box)), "16x16 24x24 32x32 48x48 64x64 128x128");
  PressKey(box, "Return");
  EXPECT_EQ(Finish(), 0);
}

TEST_F(X11Test, EndsWhenEscapeOrTheCloseButtonDismissesTheBox) {
  const std::pair<const char*, bool (*)(const std::string&)> dismissals[] = {
      {"Escape",
       [](const std::string& box) {
         PressKey(box, "Escape");
         return true;
       }},
      {"close button", [](const std::string& box) { return PressCloseButton(std::stoul(box)); }},
  };
  for (const auto& [name, dismiss] : dismissals) {
    SCOPED_TRACE(name);
    Start({});
    const std::string box = FindBox();
    ASSERT_NE(box, "");
    EXPECT_TRUE(dismiss(box));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(err_path_), "");
  }
}

// The end of a session, of the terminal it was started from, or an
// interrupt: the run ends as if the box had been closed.
TEST_F(X11Test, EndsNormallyWhenAskedToEnd) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    Start({});
    ASSERT_NE(FindBox(), "");
    kill(program_, signal);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(out_path_), "");
    EXPECT_EQ(ReadFile(err_path_), "");
  }
}

TEST_F(X11Test, HandsTheReportToAClipboardManagerBeforeItEnds) {
  ASSERT_TRUE(StartClipboardManager());
  RunAndPressReturn();
  EXPECT_EQ(StopClipboardManager(), "txt\n\xe9\n");
  EXPECT_TRUE(Keepers().empty());
}

// After the run, a keeper of its own serves the list in every target, byte
// for byte. It is detached from the run, holds none of its streams, and ends
// as soon as another program copies something.
TEST_F(X11Test, KeepsTheListAfterTheRunUntilAnotherProgramCopies) {
  const std::string report = RunAndPressReturn();
  ExpectClipboardHolds(report);
  const std::vector<pid_t> keepers = Keepers();
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_NE(getsid(keepers[0]), getsid(0));
  for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ(DescriptorTarget(keepers[0], fd), "/dev/null") << fd;
  CopyElsewhere("other");
  EXPECT_TRUE(AwaitNoKeeper(seconds(1)));
  EXPECT_EQ(ReadClipboard("text/plain"), "other");
}

// A file manager starts the program in the folder it shows, which may be on a
// stick: once the box is closed, nothing of the program's may keep that
// mount busy, the keeper that serves the list included.
TEST_F(X11Test, TheKeeperHoldsNoFolderOfTheRunSoItsMountUnmountsAtOnce) {
  const std::string unshared = test_tree::EnterOwnMountNamespace();
  if (!unshared.empty()) GTEST_SKIP() << "no mount of the test's own: " << unshared;
  const std::string stick = root_ + "/stick";
  test_tree::MakeFolder(stick);
  ASSERT_EQ(mount("tressik-test", stick.c_str(), "tmpfs", 0, "size=1m"), 0);
  test_tree::MakeFile(stick + "/a.txt");
  program_ = SpawnToFiles({"sh", "-c", "cd \"$1\" && exec \"$0\" .", TRESSIK_BINARY, stick},
                          out_path_, err_path_);
  const std::string box = FindBox();
  EXPECT_NE(box, "");
  PressKey(box, "Return");
  EXPECT_EQ(Finish(seconds(3)), 0);
  ExpectClipboardHolds("txt\n");
  const std::vector<pid_t> keepers = Keepers();
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_EQ(WorkingFolder(keepers[0]), "/");
  const bool unmounted = umount2(stick.c_str(), 0) == 0;
  EXPECT_TRUE(unmounted) << "the mount stays busy: " << std::strerror(errno);
  if (!unmounted) umount2(stick.c_str(), MNT_DETACH);
  ExpectClipboardHolds("txt\n");
}

// A copy made in the box holds the report's own bytes in every form, as the
// program's offer does, not GTK's rendering of the shown text (replacement
// marks, escapes, CR-LF), and it outlives the run as the list does.
TEST_F(X11Test, KeepsACopyMadeInTheBoxAfterTheRun) {
  const std::string report = RunCopyFromTheBoxAndPressReturn();
  ExpectClipboardHolds(report);
  EXPECT_EQ(Keepers().size(), 1u);
}

TEST_F(X11Test, KeepsACopyMadeInTheBoxWhenTheClipboardManagerRefusesIt) {
  ASSERT_TRUE(StartClipboardManager(ManagerAnswer::kRefused));
  const std::string report = RunCopyFromTheBoxAndPressReturn();
  ExpectClipboardHolds(report);
  EXPECT_EQ(Keepers().size(), 1u);
  EXPECT_EQ(StopClipboardManager(), "");
}

TEST_F(X11Test, HandsACopyMadeInTheBoxToAClipboardManager) {
  ASSERT_TRUE(StartClipboardManager());
  const std::string report = RunCopyFromTheBoxAndPressReturn();
  EXPECT_EQ(StopClipboardManager(), report);
  EXPECT_TRUE(Keepers().empty());
}

TEST_F(X11Test, KeepsTheListItselfWhenTheClipboardManagerDoesNotSaveIt) {
  for (const ManagerAnswer answer : {ManagerAnswer::kNone, ManagerAnswer::kRefused}) {
    SCOPED_TRACE(answer == ManagerAnswer::kNone ? "no answer" : "refused");
    ASSERT_TRUE(StartClipboardManager(answer));
    ExpectClipboardHolds(RunAndPressReturn());
    EXPECT_EQ(Keepers().size(), 1u);
    StopClipboardManager();
    EndKeepers();
  }
}

TEST_F(X11Test, TheKeeperEndsWhenItsDisplayCloses) {
  XServer own = StartXServer(640, 480);
  ASSERT_NE(own.display, "");
  setenv("DISPLAY", own.display.c_str(), 1);
  RunAndPressReturn();
  EXPECT_EQ(Keepers().size(), 1u);
  StopXServer(own);
  EXPECT_TRUE(AwaitNoKeeper(seconds(2)));
  setenv("DISPLAY", server_.display.c_str(), 1);
}

// The keeper holds none of the run's descriptors, so a command substitution
// ends with the run, as soon as the box is closed.
TEST_F(X11Test, ACommandSubstitutionEndsWhenTheBoxCloses) {
  test_tree::MakeFile(root_ + "/a.txt");
  program_ = SpawnToFiles({"sh", "-c", "out=$(\"$0\" \"$1\"); printf '[%s]' \"$out\"",
                           TRESSIK_BINARY, root_ + "/a.txt"},
                          out_path_, err_path_);
  const std::string box = FindBox(/*of_the_program_started=*/false);
  ASSERT_NE(box, "");
  PressKey(box, "Return");
  EXPECT_EQ(Finish(seconds(3)), 0);
  EXPECT_EQ(ReadFile(out_path_), "[]");
  EXPECT_EQ(Keepers().size(), 1u);
}

TEST_F(X11Test, PrintsTheReportWhenTheDesktopCannotBeHad) {
  test_tree::MakeFile(root_ + "/a.txt");
  // A copy of the program without its module beside it.
  const std::string lonely = root_ + "/lonely";
  ASSERT_EQ(Capture({"cp", TRESSIK_BINARY, lonely}).exit_code, 0);
  const std::pair<std::string, std::string> cases[] = {
      {TRESSIK_BINARY, ":9999"},  // no server there
      {lonely, server_.display},
  };
  for (const auto& [binary, shown_on] : cases) {
    SCOPED_TRACE(binary + " on " + shown_on);
    setenv("DISPLAY", shown_on.c_str(), 1);
    Start({root_ + "/a.txt"}, binary);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(out_path_), "txt\n");
    EXPECT_EQ(ReadFile(err_path_), "");
  }
  setenv("DISPLAY", server_.display.c_str(), 1);
}

// The program as `cmake --install` lays it out, run from there: it must find
// its module in the installed tree, not in the build tree.
TEST_F(X11Test, RunsFromItsInstalledLayout) {
  const std::string prefix = root_ + "/installed";
  const Output installed = Capture({"cmake", "--install", TRESSIK_BUILD_DIR, "--prefix", prefix},
                                   seconds(60), EnvironmentWith({"DESTDIR"}));
  ASSERT_EQ(installed.exit_code, 0) << installed.out;
  test_tree::MakeFile(root_ + "/a.txt");
  Start({root_ + "/a.txt"}, prefix + "/bin/tressik");
  const std::string box = FindBox();
  ASSERT_NE(box, "") << "the installed program showed no box";
  EXPECT_EQ(ReadClipboard("text/plain"), "txt\n");
  // The module it loaded is the installed one.
  std::string module;
  std::istringstream maps(ReadFile("/proc/" + std::to_string(program_) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= 14 && line.compare(line.size() - 14, 14, "tressik-gtk.so") == 0) {
      module = line.substr(line.find('/'));
    }
  }
  EXPECT_EQ(module.rfind(prefix + "/", 0), 0u) << module;
  EXPECT_NE(IconSizes(std::stoul(box)), "") << "no icon from the installed tree";
  PressKey(box, "Return");
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFile(out_path_), "");
  EXPECT_EQ(ReadFile(err_path_), "");
}

}  // namespace
}  // namespace tressik
