// The program run as a user runs it, without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/testing/test_tree.h"

extern char** environ;

namespace tressik {
namespace {

using test_tree::RunProgram;

// Starts the program on `folder` with `output` as its standard output, or
// with standard output closed when `output` is -1. Descriptors of the test's
// own are close-on-exec.
pid_t StartWithOutput(const std::string& folder, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output < 0) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  }
  std::string binary = TRESSIK_BINARY, path = folder;
  char* argv[] = {binary.data(), path.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test_tree::MakeTempFolder(); }
  void TearDown() override { test_tree::RemoveTree(root_); }
  std::string root_;
};

TEST_F(EndToEndTest, PrintsTheReportAloneAndExitsZero) {
  test_tree::MakeMixedTree(root_);
  const test_tree::Run run = RunProgram({TRESSIK_BINARY, root_});
  EXPECT_EQ(run.out, test_tree::MixedTreeReport());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(EndToEndTest, PassesOverAFolderThatCannotBeListed) {
  test_tree::MakeMixedTree(root_);
  std::string expected = test_tree::MixedTreeReport();
  if (expected.find("key\n") != std::string::npos) expected.erase(expected.find("key\n"), 4);
  const test_tree::Run run = RunProgram({TRESSIK_BINARY, root_}, /*as_nobody=*/true);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.exit_code, 0);
}

// A file manager hands each selected item over as one argument: each is
// walked as the path it is, whatever spaces or double quotes it holds.
TEST_F(EndToEndTest, WalksEachArgumentAsOnePath) {
  const std::string r = root_ + "/";
  test_tree::MakeFolder(r + "my files");
  test_tree::MakeFile(r + "my files/a.one");
  test_tree::MakeFile(r + "b.two");
  test_tree::MakeFile(r + "\"quoted.three");
  test_tree::MakeFile(r + "a \"b\".docx");
  test_tree::MakeFolder(r + "\"Draft\" notes");
  test_tree::MakeFile(r + "\"Draft\" notes/c.md");
  test_tree::MakeFile(r + "plain");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "Drag files"},
      {{""}, "Drag files"},
      {{r + "missing", r + "*"}, "Drag files"},
      {{r + "my files", r + "b.two", r + "b.two"}, "one\ntwo\n"},
      {{r + "b.two", "\"" + r + "my files"}, "two\n"},
      {{"", r + "my files"}, "one\n"},
      // A leading blank is part of the path, not a separator to skip.
      {{" " + r + "b.two", r + "my files"}, "one\n"},
      {{r + "\"quoted.three", r + "b.two"}, "three\ntwo\n"},
      {{r + "a \"b\".docx", r + "\"Draft\" notes", r + "plain"}, "(null)\ndocx\nmd\n"},
  };
  for (const auto& [args, report] : cases) {
    std::vector<std::string> argv = {TRESSIK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const test_tree::Run run = RunProgram(argv);
    EXPECT_EQ(run.out, report);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(EndToEndTest, WalksAnyDepthWithFewDescriptorsAndALittleStack) {
  constexpr int kLevels = 100000;
  test_tree::MakeDeepTree(root_, kLevels, "d", "x.leaf");
  test_tree::MakeFile(root_ + "/y.top");
  // Hard limits, which the program cannot raise: 64 descriptors and a
  // megabyte of stack for a tree of a hundred thousand levels. The file at
  // the top is walked after the way back up from the bottom.
  const test_tree::Run run = RunProgram(
      {"/usr/bin/prlimit", "--stack=1048576:1048576", "--nofile=64:64", TRESSIK_BINARY, root_});
  EXPECT_EQ(run.out, "leaf\ntop\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(EndToEndTest, ReachesEveryFileWithASingleDescriptorToSpare) {
  // Four levels of folders, each with two subfolders, a file and a link to a
  // file: the walk needs a descriptor for every level it descends, and one
  // more for each link it looks through.
  std::vector<std::string> level = {root_};
  for (int depth = 1; depth <= 4; ++depth) {
    std::vector<std::string> next;
    for (const std::string& folder : level) {
      for (const char* sub : {"/a", "/b"}) {
        test_tree::MakeFolder(folder + sub);
        next.push_back(folder + sub);
      }
    }
    for (std::size_t at = 0; at < next.size(); ++at) {
      const std::string tag = "l" + std::to_string(depth) + "n" + std::to_string(at);
      test_tree::MakeFile(next[at] + "/f." + tag);
      test_tree::MakeLink("f." + tag, next[at] + "/link.via" + tag);
    }
    level = next;
  }
  const test_tree::Run unlimited = RunProgram({TRESSIK_BINARY, root_});
  ASSERT_EQ(std::count(unlimited.out.begin(), unlimited.out.end(), '\n'), 60);
  // 0, 1 and 2 are the program's own: 4 leaves it one, 5 two.
  for (const char* limit : {"--nofile=4:4", "--nofile=5:5"}) {
    const test_tree::Run run = RunProgram({"/usr/bin/prlimit", limit, TRESSIK_BINARY, root_});
    EXPECT_EQ(run.out, unlimited.out) << limit;
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(EndToEndTest, DoesNotEnterKernelFileSystemsFromOutside) {
  test_tree::MakeFile(root_ + "/a.disk");
  test_tree::MakeFolder(root_ + "/proc");
  test_tree::MakeFolder(root_ + "/sys");
  test_tree::MakeLink("/proc/self", root_ + "/self.link");
  test_tree::MakeLink("/sys/kernel", root_ + "/kernel.link");
  // Mounted in a mount namespace of the test's own, where the system lets it.
  const std::string mounts = "mount -t proc proc '" + root_ + "/proc' && mount -t sysfs sysfs '" +
                             root_ + "/sys' && exec '" + TRESSIK_BINARY + "' '" + root_ + "'";
  const test_tree::Run run = RunProgram({"/usr/bin/unshare", "-m", "/bin/sh", "-c", mounts});
  if (run.exit_code != 0 && run.out.empty()) GTEST_SKIP() << "no mount namespace: " << run.err;
  EXPECT_EQ(run.out, "disk\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(EndToEndTest, WalksAKernelFileSystemItIsGivenWithoutFollowingItsLinks) {
  // /proc/self/fd holds the program's open descriptors as links, one of them
  // to a folder outside; named itself, the folder's links are its entries.
  test_tree::MakeFolder(root_ + "/outside");
  test_tree::MakeFile(root_ + "/outside/x.txt");
  const std::string command =
      "exec 7<'" + root_ + "/outside' && exec '" + TRESSIK_BINARY + "' /proc/self/fd";
  const test_tree::Run run = RunProgram({"/bin/sh", "-c", command});
  EXPECT_EQ(run.out, "(null)\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(EndToEndTest, SaysSoAndExitsOneWhenTheListCannotBeWritten) {
  test_tree::MakeFile(root_ + "/a.txt");
  const test_tree::Run run = RunProgram(
      {"/bin/sh", "-c", "exec '" + std::string(TRESSIK_BINARY) + "' '" + root_ + "' >/dev/full"});
  EXPECT_EQ(run.err, "tressik: cannot write the list: No space left on device\n");
  EXPECT_EQ(run.exit_code, 1);
}

TEST_F(EndToEndTest, WritesTheWholeListToASlowReaderThatDoesNotBlock) {
  // Over a pipe's 64 KiB of lines, through a pipe the program may not block on.
  std::string expected;
  for (int file = 0; file < 9000; ++file) {
    const std::string extension = "extension" + std::to_string(100000 + file);
    test_tree::MakeFile(root_ + "/f." + extension);
  }
  for (int file = 0; file < 9000; ++file)
    expected += "extension" + std::to_string(100000 + file) + "\n";
  int out[2];
  ASSERT_EQ(pipe2(out, O_NONBLOCK | O_CLOEXEC), 0);
  const pid_t pid = StartWithOutput(root_, out[1]);
  ASSERT_GT(pid, 0);
  close(out[1]);
  std::string got;
  char buffer[4096];
  for (;;) {
    usleep(2000);  // a reader slower than the writer
    const ssize_t size = read(out[0], buffer, sizeof buffer);
    if (size == 0) break;
    if (size > 0) got.append(buffer, static_cast<std::size_t>(size));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(EndToEndTest, ExitsZeroWhenTheReaderGoesAwayOrOutputIsClosed) {
  for (int level = 0; level < 50; ++level) {
    test_tree::MakeFile(root_ + "/file" + std::to_string(level) + ".ext" + std::to_string(level));
  }
  for (bool closed : {false, true}) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    close(out[0]);  // nobody will read: writing raises SIGPIPE
    const pid_t pid = StartWithOutput(root_, closed ? -1 : out[1]);
    ASSERT_GT(pid, 0);
    close(out[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace tressik
