#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/test_tree.h"

extern char** environ;

namespace tressik {
namespace {

using test_tree::RunProgram;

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

TEST_F(EndToEndTest, TakesArgumentsAsAWindowsProgramTakesItsCommandLine) {
  const std::string r = root_ + "/";
  test_tree::MakeFolder(r + "my files");
  test_tree::MakeFile(r + "my files/a.one");
  test_tree::MakeFile(r + "b.two");
  test_tree::MakeFile(r + "\"quoted.three");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "Drag files"},
      {{""}, "Drag files"},
      {{r + "missing", r + "*"}, "Drag files"},
      {{r + "my files", r + "b.two", r + "b.two"}, "one\ntwo\n"},
      {{r + "b.two", "\"" + r + "my files"}, "two\n"},
      {{"", r + "my files"}, "one\n"},
      // A name that begins with a double quote cannot be a token; the rest is walked.
      {{"\"quoted.three", r + "b.two"}, "two\n"},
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

TEST_F(EndToEndTest, WalksTreesDeeperThanItsStartingStackAndDescriptorLimits) {
  constexpr int kLevels = 4000;
  struct rlimit files;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_max < kLevels + 64) GTEST_SKIP() << "descriptor hard limit " << files.rlim_max;
  test_tree::MakeDeepTree(root_, kLevels, "d", "x.leaf");
  // Started with half a megabyte of stack and 256 descriptors, as a program
  // may be, the walk needs several times both.
  const test_tree::Run run =
      RunProgram({"/usr/bin/prlimit", "--stack=524288:", "--nofile=256:", TRESSIK_BINARY, root_});
  EXPECT_EQ(run.out, "leaf\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(EndToEndTest, ExitsZeroWhenTheReaderGoesAwayOrOutputIsClosed) {
  for (int level = 0; level < 50; ++level) {
    test_tree::MakeFile(root_ + "/file" + std::to_string(level) + ".ext" + std::to_string(level));
  }
  for (bool closed : {false, true}) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // nobody will read: writing raises SIGPIPE
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closed) {
      posix_spawn_file_actions_addclose(&actions, 1);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string binary = TRESSIK_BINARY;
    char* argv[] = {binary.data(), root_.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace tressik
