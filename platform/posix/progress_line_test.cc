// The progress line of a long walk, on a pseudo-terminal of the test's own
// and with standard error in a file. The walk is made long by the tests'
// FUSE mirror answering late, mounted in a mount namespace of the test's
// own (root only; skipped elsewhere).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/slow_tree.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(TRESSIK_MIRROR_FS).empty()) GTEST_SKIP() << "built without libfuse3";
    const std::string why = test_tree::EnterOwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << why;
    root_ = test_tree::MakeTempFolder();
    mount_ = root_ + "/slow";
    // Six folders, each of which takes a quarter of a second or so: a walk
    // of about one and a half seconds.
    ASSERT_EQ(test_tree::MountSlowTree(TRESSIK_MIRROR_FS, root_, {6, 50, 4, 60}), "");
  }
  void TearDown() override {
    if (root_.empty()) return;
    test_tree::Unmount(mount_);
    test_tree::RemoveTree(root_);
  }
  std::string root_;
  std::string mount_;
};

struct TerminalRun {
  int exit_code = -1;
  std::string bytes;  // everything written to the terminal
};

// Runs the program with standard output and error on a new pseudo-terminal
// and collects what it writes there.
TerminalRun RunOnTerminal(const std::vector<std::string>& args) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string terminal = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = open(terminal.c_str(), O_RDWR);
    const int nothing = open("/dev/null", O_RDONLY);
    if (slave < 0 || nothing < 0) _exit(127);
    dup2(nothing, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    std::vector<char*> argv = {const_cast<char*>(TRESSIK_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  char buffer[4096];
  // The terminal reads end in EIO once the program and every copy of its
  // side have gone.
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    run.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// What a terminal shows after `bytes`: carriage return, line feed and
// erase-to-end-of-line, the rest as plain characters; one string a line.
std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines.back();
    if (bytes[i] == '\r') {
      column = 0;
    } else if (bytes[i] == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (bytes.compare(i, 3, "\x1b[K") == 0) {
      line.resize(std::min(line.size(), column));
      i += 2;
    } else {
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column++] = bytes[i];
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(ProgressLineScreen, FollowsReturnsAndErasures) {
  EXPECT_EQ(Screen("\rTressik: 1 folder\x1b[K\rTressik: 22\x1b[K\r\x1b[Kab\r\nc\r\n"),
            (std::vector<std::string>{"ab", "c"}));
  EXPECT_EQ(Screen("long line\rab\n"), (std::vector<std::string>{"abng line"}));
}

TEST_F(ProgressLineTest, OnATerminalTheLineShowsTheCountsAndIsGoneBeforeTheList) {
  const TerminalRun run = RunOnTerminal({mount_});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.bytes.find("\rTressik: "), std::string::npos) << run.bytes;
  EXPECT_NE(run.bytes.find(" files, 4 extensions"), std::string::npos) << run.bytes;
  EXPECT_EQ(Screen(run.bytes), (std::vector<std::string>{"x0", "x1", "x2", "x3"})) << run.bytes;
}

TEST_F(ProgressLineTest, WithStandardErrorInAFileNothingIsWrittenThere) {
  const std::string errors = root_ + "/errors";
  const test_tree::Run run = test_tree::RunProgram(
      {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", TRESSIK_BINARY, mount_, errors});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "x0\nx1\nx2\nx3\n");
  std::ifstream written(errors);
  ASSERT_TRUE(written.is_open());
  EXPECT_EQ(written.peek(), std::ifstream::traits_type::eof());
}

}  // namespace
}  // namespace tressik
