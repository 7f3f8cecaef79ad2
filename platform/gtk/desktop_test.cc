// The program on a real display: a virtual X server of the tests' own, the
// box found by its title, the clipboard read while the box is open, and the
// box dismissed as a person would. Every wait has a deadline, and whatever a
// test started is killed when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/clipboard_manager.h"
#include "platform/gtk/close_button.h"
#include "platform/posix/test_tree.h"

extern char** environ;

namespace tressik {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Starts `argv` in a process group of its own, with standard output and
// error on the given descriptors. The program is looked up on PATH.
pid_t Spawn(const std::vector<std::string>& argv, int out, int err) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit code of `pid`, 128 + the signal when a signal ended it, or -1
// when it had to be killed at the deadline.
int WaitFor(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
}

struct Output {
  int exit_code = -1;
  std::string out;
};

// Runs a helper to its end, or kills it after `limit`.
Output Capture(const std::vector<std::string>& argv, seconds limit = seconds(5)) {
  const Clock::time_point deadline = Clock::now() + limit;
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn(argv, pipe_ends[1], null);
  close(pipe_ends[1]);
  close(null);
  Output output;
  pollfd readable = {pipe_ends[0], POLLIN, 0};
  while (pid > 0 && Clock::now() < deadline && poll(&readable, 1, 50) >= 0) {
    if (readable.revents == 0) continue;
    char buffer[65536];
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  if (pid > 0) output.exit_code = WaitFor(pid, deadline);
  return output;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class DesktopTest : public ::testing::Test {
 protected:
  // One virtual X server for all the tests, on a display number it picks
  // itself among the free ones; it dies with the tests if they die. It must
  // not reset when its last client leaves, or the next run could not connect.
  static void SetUpTestSuite() {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    server_ = fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(ready[0]);
      const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
      const int null = open("/dev/null", O_WRONLY);  // it reports every busy display it tries
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(ready[1]).c_str(), "-nolisten", "tcp",
             "-noreset", "-screen", "0", (size + "x24").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd readable = {ready[0], POLLIN, 0};
    char digit;
    while (poll(&readable, 1, 10000) > 0 && read(ready[0], &digit, 1) == 1 && digit != '\n') {
      number += digit;
    }
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus runs here
  }

  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      WaitFor(server_, Clock::now() + seconds(5));
    }
  }

  void SetUp() override {
    root_ = test_tree::MakeTempFolder();
    out_path_ = root_ + ".out";
    err_path_ = root_ + ".err";
  }

  void TearDown() override {
    if (program_ > 0) WaitFor(program_, Clock::now());  // kills it if it still runs
    StopClipboardManager();
    test_tree::RemoveTree(root_);
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
  }

  void Start(const std::vector<std::string>& args, const std::string& binary = TRESSIK_BINARY) {
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    program_ = Spawn(argv, out, err);
    close(out);
    close(err);
    ASSERT_GT(program_, 0);
  }

  // Waits for the run to end; -1 when it did not end in time.
  int Finish(seconds limit = seconds(10)) {
    const int exit_code = WaitFor(program_, Clock::now() + limit);
    program_ = -1;
    return exit_code;
  }

  // The running program's shown window titled exactly "Tressik", or "" when
  // none appears. The window of an earlier run may linger for a moment.
  std::string FindBox() const {
    const Clock::time_point deadline = Clock::now() + seconds(10);
    while (Clock::now() < deadline) {
      std::istringstream windows(Capture({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                          std::to_string(program_), "--name", "^Tressik$"})
                                     .out);
      for (std::string window; windows >> window;) {
        if (Capture({"xdotool", "getwindowname", window}).out == "Tressik\n") return window;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return "";
  }

  static std::string ReadClipboard(const std::string& target) {
    return Capture({"xclip", "-o", "-selection", "clipboard", "-t", target}).out;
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

  static pid_t server_;
  static std::string display_;
  std::string root_, out_path_, err_path_;
  pid_t program_ = -1;
};

pid_t DesktopTest::server_ = -1;
std::string DesktopTest::display_;

// The report as a UTF-8 reader gets it: the mixed tree's one extension that
// is not UTF-8, "\xff\xfe", as two replacement marks.
std::string AsValidUtf8(std::string report) {
  const std::size_t at = report.find("\xff\xfe\n");
  if (at != std::string::npos) report.replace(at, 2, "\xef\xbf\xbd\xef\xbf\xbd");
  return report;
}

TEST_F(DesktopTest, ServesTheReportWhileTheBoxIsOpenAndEndsWhenEnterPressesOk) {
  std::string thousands;
  test_tree::MakeFolder(root_ + "/many");
  for (int line = 1000; line < 4000; ++line) {
    test_tree::MakeFile(root_ + "/many/f.x" + std::to_string(line));
    thousands += "x" + std::to_string(line) + "\n";
  }
  test_tree::MakeFolder(root_ + "/mixed");
  test_tree::MakeMixedTree(root_ + "/mixed");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{root_ + "/mixed"}, test_tree::MixedTreeReport()},
      {{}, "Drag files"},
      {{root_ + "/many"}, thousands},
  };
  for (const auto& [args, report] : cases) {
    SCOPED_TRACE(report.substr(0, 20));
    Start(args);
    const std::string box = FindBox();
    ASSERT_NE(box, "");
    EXPECT_EQ(ReadClipboard("text/plain"), report);
    EXPECT_EQ(ReadClipboard("STRING"), report);
    EXPECT_EQ(ReadClipboard("UTF8_STRING"), AsValidUtf8(report));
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

TEST_F(DesktopTest, EndsWhenEscapeOrTheCloseButtonDismissesTheBox) {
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

TEST_F(DesktopTest, HandsTheReportToAClipboardManagerBeforeItEnds) {
  test_tree::MakeFile(root_ + "/a.txt");
  test_tree::MakeFile(root_ + "/b.\xe9");
  ASSERT_TRUE(StartClipboardManager());
  Start({root_});
  const std::string box = FindBox();
  ASSERT_NE(box, "");
  PressKey(box, "Return");
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(StopClipboardManager(), "txt\n\xe9\n");
}

TEST_F(DesktopTest, PrintsTheReportWhenTheDesktopCannotBeHad) {
  test_tree::MakeFile(root_ + "/a.txt");
  // A copy of the program without its module beside it.
  const std::string lonely = root_ + "/lonely";
  ASSERT_EQ(Capture({"cp", TRESSIK_BINARY, lonely}).exit_code, 0);
  const std::string display = display_;
  const std::pair<std::string, std::string> cases[] = {
      {TRESSIK_BINARY, ":9999"},  // no server there
      {lonely, display},
  };
  for (const auto& [binary, shown_on] : cases) {
    SCOPED_TRACE(binary + " on " + shown_on);
    setenv("DISPLAY", shown_on.c_str(), 1);
    Start({root_ + "/a.txt"}, binary);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(out_path_), "txt\n");
    EXPECT_EQ(ReadFile(err_path_), "");
  }
  setenv("DISPLAY", display_.c_str(), 1);
}

}  // namespace
}  // namespace tressik
