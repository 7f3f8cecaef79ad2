// The keeper on its own, as the desktop module starts it: the list comes in
// on its standard input, a socket, and one byte goes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gtk/testing/test_support.h"

namespace tressik {
namespace {

using namespace desktop_test;

// A keeper started with `args` and `environment`, its standard input the
// far end of `socket`, its output and error nowhere, in a process group of
// its own.
struct Keeper {
  pid_t pid = -1;
  int socket = -1;
};

Keeper StartKeeper(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  Keeper keeper;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return keeper;
  std::vector<std::string> argv = {"tressik-keeper"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> arg_pointers, variable_pointers;
  for (std::string& arg : argv) arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);
  std::vector<std::string> variables = environment;
  for (std::string& variable : variables) variable_pointers.push_back(variable.data());
  variable_pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  if (posix_spawn(&keeper.pid, TRESSIK_KEEPER, &actions, &attributes, arg_pointers.data(),
                  variable_pointers.data()) != 0) {
    keeper.pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  keeper.socket = ends[0];
  return keeper;
}

// Hands `text` to the keeper and reads its answer: "1", "0", or "" when it
// gave none.
std::string HandOver(const Keeper& keeper, const std::string& text) {
  if (!text.empty()) send(keeper.socket, text.data(), text.size(), MSG_NOSIGNAL);
  shutdown(keeper.socket, SHUT_WR);
  pollfd readable = {keeper.socket, POLLIN, 0};
  char answer = 0;
  if (poll(&readable, 1, 5000) <= 0 || read(keeper.socket, &answer, 1) != 1) return "";
  return std::string(1, answer);
}

class KeeperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (Missing({"Xvfb", "xclip"}).empty()) server_ = StartXServer(640, 480);
  }
  static void TearDownTestSuite() { StopXServer(server_); }

  void TearDown() override {
    if (keeper_.pid > 0) WaitFor(keeper_.pid, Clock::now());  // kills it if it still runs
    if (keeper_.socket >= 0) close(keeper_.socket);
  }

  static XServer server_;
  Keeper keeper_;
};

XServer KeeperTest::server_;

// A keeper that cannot serve says so at once and ends; one started wrongly
// ends without a word.
TEST_F(KeeperTest, SaysItCannotServeAndEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> args, environment;
    std::string answer;
    int exit_code;
  };
  const Case cases[] = {
      {"no display system", {}, {}, "", 2},
      {"an unknown display system", {"mir"}, {}, "", 2},
      {"two display systems", {"x11", "wayland"}, {}, "", 2},
      {"no X display", {"x11"}, {"DISPLAY=:9999"}, "0", 1},
      {"no compositor", {"wayland"}, {"WAYLAND_DISPLAY=/nonexistent/wayland-0"}, "0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keeper_ = StartKeeper(c.args, c.environment);
    ASSERT_GT(keeper_.pid, 0);
    EXPECT_EQ(HandOver(keeper_, "txt\n"), c.answer);
    EXPECT_EQ(WaitFor(keeper_.pid, Clock::now() + seconds(5)), c.exit_code);
    close(keeper_.socket);
    keeper_ = Keeper();
  }
}

// On X11 it serves exactly the bytes it was handed, in every form, holds
// nothing of its starter's once it has answered, and ends when another
// program copies.
TEST_F(KeeperTest, ServesTheTextItWasHandedOnX11) {
  if (server_.display.empty()) GTEST_SKIP() << "no virtual X server: Xvfb or xclip not found";
  const std::string display = "DISPLAY=" + server_.display;
  const std::string text = "a\r\nb\xe9\n";
  keeper_ = StartKeeper({"x11"}, {display, "HOME=/nonexistent"});
  ASSERT_GT(keeper_.pid, 0);
  ASSERT_EQ(HandOver(keeper_, text), "1");
  const std::vector<std::string> environment = EnvironmentWith({display});
  const auto read = [&](const char* target) {
    return Capture({"xclip", "-o", "-selection", "clipboard", "-t", target}, seconds(5),
                   environment)
        .out;
  };
  for (const char* target : {"text/plain", "STRING", "TEXT"}) EXPECT_EQ(read(target), text);
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
    EXPECT_EQ(read(target), AsValidUtf8(text));
  }
  EXPECT_EQ(DescriptorTarget(keeper_.pid, 0), "/dev/null");

  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t copier =
      Spawn({"sh", "-c", "printf other | xclip -quiet -selection clipboard -i -loops 1"}, null,
            null, environment);
  close(null);
  EXPECT_TRUE(Await([&] { return read("text/plain") == "other"; }, seconds(5)));
  EXPECT_EQ(WaitFor(keeper_.pid, Clock::now() + seconds(5)), 0);
  keeper_.pid = -1;
  WaitFor(copier, Clock::now() + seconds(2));
}

}  // namespace
}  // namespace tressik
