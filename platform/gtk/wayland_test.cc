// The program on real Wayland compositors: sway (wlroots) on its headless
// backend, with a virtual keyboard and a virtual pointer, and weston on its
// headless backend, which has no seat at all. Each test has a compositor of
// its own, run as an unprivileged user when the tests run as root (sway
// refuses root), in a runtime folder of its own; the program and the tools
// reach it by the full path of its socket. Every wait has a deadline, and
// whatever a test started is killed when it ends.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gtk/testing/test_support.h"
#include "platform/gtk/testing/virtual_pointer.h"
#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/slow_tree.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

using namespace desktop_test;
using Json = nlohmann::json;

// What swaymsg prints, read leniently: a member that is missing, or of
// another kind than asked for, reads as nothing (null, 0, "" or no items).
const Json& Member(const Json& node, const char* name) {
  static const Json kNothing;
  if (!node.is_object()) return kNothing;
  const auto found = node.find(name);
  return found != node.end() ? *found : kNothing;
}

const Json& Items(const Json& node) {
  static const Json kNoItems = Json::array();
  return node.is_array() ? node : kNoItems;
}

double Number(const Json& node) { return node.is_number() ? node.get<double>() : 0; }

std::string Text(const Json& node) { return node.is_string() ? node.get<std::string>() : ""; }

// A folder under /tmp that only the compositor's user may enter, as
// XDG_RUNTIME_DIR must be.
std::string MakeRuntimeFolder(uid_t user, gid_t group) {
  char name[] = "/tmp/tressik-wayland-XXXXXX";
  if (mkdtemp(name) == nullptr) return "";
  if (chown(name, user, group) != 0 || chmod(name, 0700) != 0) return "";
  return name;
}

// The first entry of `folder` whose name starts with `prefix` and that is a
// socket, as a full path; "" when there is none yet.
std::string FindSocket(const std::string& folder, const std::string& prefix) {
  const Output listing = Capture(
      {"find", folder, "-maxdepth", "1", "-type", "s", "-name", prefix + "*", "-print", "-quit"});
  std::string path = listing.out;
  if (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

// A compositor of the test's own, run as nobody when the tests run as root.
struct Compositor {
  uid_t user = 0;
  gid_t group = 0;
  std::string folder;  // its XDG_RUNTIME_DIR, where it finds its files too
  std::string log_path;
  pid_t pid = -1;
};

// Makes the compositor's runtime folder.
bool PrepareCompositor(Compositor& compositor) {
  compositor.user = geteuid();
  compositor.group = getegid();
  if (compositor.user == 0) {
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    compositor.user = nobody != nullptr ? nobody->pw_uid : 65534;
    compositor.group = nogroup != nullptr ? nogroup->gr_gid : 65534;
  }
  compositor.folder = MakeRuntimeFolder(compositor.user, compositor.group);
  return !compositor.folder.empty();
}

// Writes `text` to `name` in the runtime folder, for the compositor to read.
bool WriteCompositorFile(const Compositor& compositor, const std::string& name,
                         const std::string& text) {
  const std::string path = compositor.folder + "/" + name;
  std::ofstream(path) << text;
  return chown(path.c_str(), compositor.user, compositor.group) == 0;
}

// Starts `command`, in which "@FOLDER@" stands for the runtime folder, with
// `environment` and little else.
bool StartCompositor(Compositor& compositor, std::vector<std::string> command,
                     std::vector<std::string> environment) {
  if (compositor.folder.empty() && !PrepareCompositor(compositor)) return false;
  for (std::string& arg : command) {
    const std::size_t at = arg.find("@FOLDER@");
    if (at != std::string::npos) arg.replace(at, 8, compositor.folder);
  }
  if (geteuid() == 0) {
    // setpriv gives up root before the compositor starts; a parent-death
    // signal set before that would be cleared with the credentials.
    command.insert(command.begin(), {"setpriv", "--reuid=" + std::to_string(compositor.user),
                                     "--regid=" + std::to_string(compositor.group),
                                     "--clear-groups", "--pdeathsig", "KILL"});
  }
  environment.insert(environment.end(),
                     {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + compositor.folder,
                      "XDG_RUNTIME_DIR=" + compositor.folder});
  compositor.log_path = compositor.folder + ".log";
  const int log = open(compositor.log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  compositor.pid = Spawn(command, log, log, environment);
  close(log);
  return compositor.pid > 0;
}

// The full path of the compositor's Wayland socket once it is there; "" when
// it does not come.
std::string AwaitSocket(const Compositor& compositor) {
  std::string socket;
  Await(
      [&] {
        socket = FindSocket(compositor.folder, "wayland-");
        return !socket.empty();
      },
      seconds(10));
  return socket;
}

void StopCompositor(Compositor& compositor) {
  if (compositor.pid > 0) {
    kill(compositor.pid, SIGTERM);
    WaitFor(compositor.pid, Clock::now() + seconds(5));
  }
  if (!compositor.folder.empty()) Capture({"rm", "-rf", compositor.folder, compositor.log_path});
  compositor = Compositor();
}

// What the program's window is, as sway describes it.
struct Box {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;  // the window's content, in the layout
};

class WaylandTest : public ::testing::Test {
 protected:
  // The ways a test gives the compositor's seat input devices.
  enum Devices { kKeyboardAndPointer, kPointerOnly, kNone };

  // The programs that the tests of the fixture need.
  virtual std::vector<std::string> Tools() const {
    return {"sway", "swaymsg", "wl-paste", "wtype"};
  }

  void SetUp() override {
    std::vector<std::string> tools = Tools();
    if (geteuid() == 0) tools.push_back("setpriv");  // the compositors run unprivileged
    const std::string missing = Missing(tools);
    if (!missing.empty()) {
      GTEST_SKIP() << "no Wayland compositor to test on: " << missing
                   << " not found (scripts/install-deps.sh desktop-test installs them)";
    }
    root_ = test_tree::MakeTempFolder();
    out_path_ = root_ + ".out";
    err_path_ = root_ + ".err";
    // The clients' own runtime folder: the program's and the tools'.
    client_folder_ = root_ + ".run";
    ASSERT_EQ(mkdir(client_folder_.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", client_folder_.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("GDK_BACKEND");
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus runs here
  }

  void TearDown() override {
    if (root_.empty()) return;                          // skipped
    if (program_ > 0) WaitFor(program_, Clock::now());  // kills it if it still runs
    if (copier_ > 0) WaitFor(copier_, Clock::now());
    EndKeepers();
    CloseVirtualPointer(pointer_);
    if (keyboard_ > 0) WaitFor(keyboard_, Clock::now());
    if (HasFailure() && !compositor_.log_path.empty()) std::cerr << ReadFile(compositor_.log_path);
    StopCompositor(compositor_);
    test_tree::RemoveTree(root_);
    Capture({"rm", "-rf", client_folder_, out_path_, err_path_});
  }

  // Starts sway headless, with software rendering and no input devices of
  // its own, and gives its seat the `devices` asked for.
  void StartSway(Devices devices) {
    ASSERT_TRUE(PrepareCompositor(compositor_));
    // No bar, no wallpaper, no X server: only what the tests look at.
    ASSERT_TRUE(WriteCompositorFile(compositor_, "config", "xwayland disable\n"));
    ASSERT_TRUE(StartCompositor(
        compositor_, {"sway", "--config", "@FOLDER@/config"},
        {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"}));
    socket_ = AwaitSocket(compositor_);
    ASSERT_NE(socket_, "") << "sway did not start";
    setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
    std::string ipc;
    ASSERT_TRUE(Await(
        [&] {
          ipc = FindSocket(compositor_.folder, "sway-ipc.");
          return !ipc.empty();
        },
        seconds(10)))
        << "sway opened no IPC socket";
    setenv("SWAYSOCK", ipc.c_str(), 1);
    ASSERT_TRUE(Await([] { return !Layout().empty(); }, seconds(10))) << "sway has no output";

    if (devices == kKeyboardAndPointer) {
      // A bare `wtype -k Escape` is often lost: its keyboard appears while
      // its key is down. A keyboard that lives for the whole test is there
      // long before any key, and keys typed later go through it.
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      keyboard_ = Spawn({"wtype", "-s", "3600000"}, null, null);
      close(null);
      ASSERT_TRUE(Await([] { return SeatHas("keyboard"); }, seconds(10)))
          << "the virtual keyboard did not appear";
    }
    if (devices != kNone) {
      pointer_ = OpenVirtualPointer(socket_);
      ASSERT_NE(pointer_.pointer, nullptr) << "sway made no virtual pointer";
      ASSERT_TRUE(Await([] { return SeatHas("pointer"); }, seconds(10)))
          << "the virtual pointer did not appear";
    }
  }

  // What sway answers; null when the answer is not JSON.
  static Json SwayMessage(const std::string& type) {
    return Json::parse(Capture({"swaymsg", "--raw", "--type", type}).out, nullptr,
                       /*allow_exceptions=*/false);
  }

  // The active outputs.
  static std::vector<Json> Layout() {
    std::vector<Json> active;
    const Json outputs = SwayMessage("get_outputs");
    for (const Json& output : Items(outputs)) {
      if (Member(output, "active") == true) active.push_back(output);
    }
    return active;
  }

  static bool SeatHas(const std::string& type) {
    const Json seats = SwayMessage("get_seats");
    for (const Json& seat : Items(seats)) {
      for (const Json& device : Items(Member(seat, "devices"))) {
        if (Text(Member(device, "type")) == type) return true;
      }
    }
    return false;
  }

  void Start(const std::vector<std::string>& args, const std::vector<std::string>& changes = {}) {
    std::vector<std::string> argv = {TRESSIK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    program_ =
        SpawnToFiles(argv, out_path_, err_path_,
                     changes.empty() ? std::vector<std::string>{} : EnvironmentWith(changes));
    ASSERT_GT(program_, 0);
  }

  // Waits for the run to end; -1 when it did not end in time.
  int Finish(seconds limit = seconds(10)) {
    const int exit_code = WaitFor(program_, Clock::now() + limit);
    program_ = -1;
    return exit_code;
  }

  static Box Describe(const Json& node, pid_t program) {
    if (Number(Member(node, "pid")) == program && Text(Member(node, "name")) == "Tressik" &&
        Text(Member(node, "app_id")) == "tressik") {
      const Json& rect = Member(node, "rect");
      const Json& window = Member(node, "window_rect");
      const auto at = [](const Json& box, const char* name) {
        return static_cast<int>(Number(Member(box, name)));
      };
      return {true, at(rect, "x") + at(window, "x"), at(rect, "y") + at(window, "y"),
              at(window, "width"), at(window, "height")};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const Json& child : Items(Member(node, children))) {
        const Box box = Describe(child, program);
        if (box.found) return box;
      }
    }
    return {};
  }

  // The running program's window, titled "Tressik" with the app id of the
  // desktop entry, once sway shows it with a size.
  Box FindBox() const {
    Box box;
    Await(
        [&] {
          box = Describe(SwayMessage("get_tree"), program_);
          return box.found && box.width > 0 && box.height > 0;
        },
        seconds(10));
    return box;
  }

  // What the clipboard offers as `type`, with wl-paste's exit code: not 0
  // when it offers nothing. Read through the data-control protocol, which
  // needs no focus.
  static Output ReadClipboard(const std::string& type) {
    return Capture({"wl-paste", "--no-newline", "--type", type});
  }

  // Waits until the clipboard holds `report` as plain text, and checks every
  // form of it then.
  void ExpectClipboardHolds(const std::string& report) {
    Output plain;
    Await(
        [&] {
          plain = ReadClipboard("text/plain");
          return plain.exit_code == 0 && plain.out == report;
        },
        seconds(10));
    EXPECT_EQ(plain.out, report);
    EXPECT_EQ(ReadClipboard("STRING").out, report);
    EXPECT_EQ(ReadClipboard("UTF8_STRING").out, AsValidUtf8(report));
    EXPECT_EQ(ReadClipboard("text/plain;charset=utf-8").out, AsValidUtf8(report));
  }

  // The box once sway has fitted it into its place: where it is first
  // shown, it may not stay.
  Box StableBox() const {
    Box box, again;
    Await(
        [&] {
          box = again;
          again = FindBox();
          return box.found && box.x == again.x && box.y == again.y && box.width == again.width &&
                 box.height == again.height;
        },
        seconds(5));
    return box;
  }

  // Clicks the middle of the OK button, which sits in the bottom right
  // corner, 12 pixels in from each edge, some 85 by 34 pixels.
  void ClickOk() {
    const Box box = StableBox();
    ASSERT_TRUE(box.found);
    ClickAt(box.x + box.width - 12 - 42, box.y + box.height - 12 - 17);
  }

  void ClickAt(int x, int y) {
    const std::vector<Json> layout = Layout();
    ASSERT_FALSE(layout.empty());
    const Json& output = Member(layout.front(), "rect");
    ASSERT_TRUE(Click(pointer_, x, y, static_cast<int>(Number(Member(output, "width"))),
                      static_cast<int>(Number(Member(output, "height")))));
  }

  // Types with wtype, whose arguments `keys` are ("-k Escape", "-M ctrl a
  // -m ctrl"). Each wtype brings a keyboard of its own, with a keymap of
  // just its keys, and GTK often misreads the last key before that keyboard
  // goes: a Shift after it takes the blow.
  static void Type(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    argv.insert(argv.end(), {"-k", "Shift_L"});
    Capture(argv);
  }

  void RequestClose() const { Capture({"swaymsg", "[pid=" + std::to_string(program_) + "] kill"}); }

  // Each case, with only Wayland named, and the box dismissed by `close`.
  template <typename Close>
  void RunEachCase(Close close) {
    StartSway(kKeyboardAndPointer);
    for (const Case& run : MakeCases(root_)) {
      SCOPED_TRACE(run.name);
      const std::string report = ReportWithoutDisplay(run.args);
      EXPECT_EQ(report, run.report);
      Start(run.args);
      ASSERT_TRUE(FindBox().found) << "no box on sway";
      ExpectClipboardHolds(report);
      close();
      EXPECT_EQ(Finish(), 0);
      EXPECT_EQ(ReadFile(out_path_), "");  // shown, not printed
      EXPECT_EQ(ReadFile(err_path_), "");
    }
  }

  // The types the clipboard offers, one a line, sorted.
  static std::string OfferedTypes() {
    std::istringstream lines(Capture({"wl-paste", "--list-types"}).out);
    std::set<std::string> types;
    for (std::string line; std::getline(lines, line);) types.insert(line);
    std::string listed;
    for (const std::string& type : types) listed += type + "\n";
    return listed;
  }

  Compositor compositor_;
  pid_t copier_ = -1;
  std::string socket_;
  pid_t keyboard_ = -1;
  VirtualPointer pointer_;
  std::string root_, out_path_, err_path_, client_folder_;
  pid_t program_ = -1;
};

TEST_F(WaylandTest, ServesTheReportWhileTheBoxIsOpenAndEndsOnEscape) {
  RunEachCase([] { Type({"-k", "Escape"}); });
}

TEST_F(WaylandTest, ServesTheReportWhileTheBoxIsOpenAndEndsOnReturn) {
  RunEachCase([] { Type({"-k", "Return"}); });
}

TEST_F(WaylandTest, ServesTheReportWhileTheBoxIsOpenAndEndsOnAClickOnOk) {
  RunEachCase([this] { ClickOk(); });
}

// What the compositor sends when the user closes the window from outside it:
// its close button or its key binding.
TEST_F(WaylandTest, ServesTheReportWhileTheBoxIsOpenAndEndsOnACloseRequest) {
  RunEachCase([this] { RequestClose(); });
}

// What the box shows, as the person reading it can take it: everything in
// its text selected, which GTK offers as the primary selection.
TEST_F(WaylandTest, ShowsTheReportAsPlainTextWithReplacementMarks) {
  StartSway(kKeyboardAndPointer);
  for (const Case& run : MakeCases(root_)) {
    SCOPED_TRACE(run.name);
    Start(run.args);
    const Box box = StableBox();
    ASSERT_TRUE(box.found) << "no box on sway";
    ClickAt(box.x + 40, box.y + 30);  // in the text
    Type({"-M", "ctrl", "a", "-m", "ctrl"});
    Output shown;
    Await(
        [&] {
          shown = Capture({"wl-paste", "--primary", "--no-newline", "--type", "UTF8_STRING"});
          return shown.out == AsValidUtf8(run.report);
        },
        seconds(5));
    EXPECT_EQ(shown.out, AsValidUtf8(run.report));
    Type({"-k", "Escape"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(err_path_), "");
  }
}

// Without a keyboard, the box never gets the focus; the first click in it
// carries a serial, and the text is offered then.
TEST_F(WaylandTest, OffersTheReportAtTheFirstClickWhenThereIsNoKeyboard) {
  StartSway(kPointerOnly);
  test_tree::MakeFile(root_ + "/a.txt");
  Start({root_});
  const Box box = StableBox();
  ASSERT_TRUE(box.found);
  EXPECT_NE(ReadClipboard("text/plain").exit_code, 0) << "offered before any input";
  ClickAt(box.x + 40, box.y + 30);  // in the text
  ExpectClipboardHolds("txt\n");
  ClickOk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFile(out_path_), "");
  EXPECT_EQ(ReadFile(err_path_), "");
}

// What never reached the clipboard is not put there after the run either.
TEST_F(WaylandTest, EndsNormallyWhenClosedWithoutEverHavingInput) {
  StartSway(kNone);
  Start({});
  ASSERT_TRUE(FindBox().found);
  Sleep(milliseconds(300));
  EXPECT_NE(ReadClipboard("text/plain").exit_code, 0);
  RequestClose();
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Keepers().empty());
  EXPECT_NE(ReadClipboard("text/plain").exit_code, 0);
  EXPECT_EQ(ReadFile(out_path_), "");
  EXPECT_EQ(ReadFile(err_path_), "");
}

// After the run, a keeper of its own serves the list in every type that the
// box offered, byte for byte. It is detached from the run, holds none of its
// streams, and ends as soon as another program copies something.
TEST_F(WaylandTest, KeepsTheListAfterTheRunUntilAnotherProgramCopies) {
  StartSway(kKeyboardAndPointer);
  test_tree::MakeFile(root_ + "/a.txt");
  test_tree::MakeFile(root_ + "/b.\xe9");
  const std::string report = "txt\n\xe9\n";
  Start({root_});
  ASSERT_TRUE(FindBox().found) << "no box on sway";
  ExpectClipboardHolds(report);
  const std::string types = OfferedTypes();
  Type({"-k", "Escape"});
  EXPECT_EQ(Finish(seconds(3)), 0);
  ExpectClipboardHolds(report);
  EXPECT_EQ(OfferedTypes(), types);
  const std::vector<pid_t> keepers = Keepers();
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_NE(getsid(keepers[0]), getsid(0));
  EXPECT_EQ(WorkingFolder(keepers[0]), "/");
  for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ(DescriptorTarget(keepers[0], fd), "/dev/null") << fd;

  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // It serves until it is replaced or the test ends: with a single paste
  // the test's read raced with its end.
  copier_ = Spawn({"wl-copy", "--foreground", "other"}, null, null);
  close(null);
  EXPECT_TRUE(AwaitNoKeeper(seconds(1)));
  // The keeper may end on the compositor's word before wl-copy's offer is
  // the selection.
  Output copied;
  Await(
      [&] {
        copied = ReadClipboard("text/plain");
        return copied.exit_code == 0;
      },
      seconds(2));
  EXPECT_EQ(copied.out, "other");
}

// A long walk, made so by the tests' FUSE mirror answering late (in a
// mount namespace of the test's own; root only): its window shows while
// the walk runs, the box takes it over and gets the clipboard, though the
// window has had its focus long before; Escape on it cancels the run.
TEST_F(WaylandTest, ALongWalkShowsItsWindowWhichTheBoxTakesOverOrEscapeCancels) {
  if (std::string(TRESSIK_MIRROR_FS).empty()) GTEST_SKIP() << "built without libfuse3";
  const std::string why = test_tree::EnterOwnMountNamespace();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string slow = root_ + "/slow", endless = root_ + "/endless/slow";
  test_tree::MakeFolder(root_ + "/endless");
  ASSERT_EQ(test_tree::MountSlowTree(TRESSIK_MIRROR_FS, root_, {8, 50, 3, 60}), "");
  ASSERT_EQ(test_tree::MountSlowTree(TRESSIK_MIRROR_FS, root_ + "/endless", {1000, 3, 3, 60}), "");
  StartSway(kKeyboardAndPointer);

  Start({slow});
  const Box window = FindBox();
  ASSERT_TRUE(window.found) << "no progress window on sway";
  ExpectClipboardHolds("x0\nx1\nx2\n");
  Type({"-k", "Return"});
  EXPECT_EQ(Finish(seconds(3)), 0);

  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  copier_ = Spawn({"wl-copy", "--foreground", "the user's own"}, null, null);
  close(null);
  ASSERT_TRUE(
      Await([] { return ReadClipboard("text/plain").out == "the user's own"; }, seconds(5)));
  Start({endless});
  ASSERT_TRUE(FindBox().found) << "no progress window on sway";
  Type({"-k", "Escape"});
  EXPECT_EQ(Finish(seconds(2)), 0);
  EXPECT_EQ(ReadClipboard("text/plain").out, "the user's own");
  EXPECT_EQ(ReadFile(out_path_), "");
  test_tree::Unmount(slow);
  test_tree::Unmount(endless);
}

// A copy made in the box, after another program took the clipboard, holds
// the report's own bytes in every type and outlives the run as the list does.
TEST_F(WaylandTest, KeepsACopyMadeInTheBoxAfterTheRun) {
  StartSway(kKeyboardAndPointer);
  test_tree::MakeFile(root_ + "/a.txt");
  test_tree::MakeFile(root_ + "/b.\xe9");
  const std::string report = "txt\n\xe9\n";
  Start({root_});
  const Box box = StableBox();
  ASSERT_TRUE(box.found) << "no box on sway";
  ExpectClipboardHolds(report);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  copier_ = Spawn({"wl-copy", "--foreground", "other"}, null, null);
  close(null);
  EXPECT_TRUE(Await([] { return ReadClipboard("text/plain").out == "other"; }, seconds(5)));
  ClickAt(box.x + 40, box.y + 30);  // in the text
  Type({"-M", "ctrl", "a", "-m", "ctrl"});
  Type({"-M", "ctrl", "c", "-m", "ctrl"});
  ExpectClipboardHolds(report);
  Type({"-k", "Escape"});
  EXPECT_EQ(Finish(seconds(3)), 0);
  ExpectClipboardHolds(report);
  EXPECT_EQ(Keepers().size(), 1u);
}

TEST_F(WaylandTest, TheKeeperEndsWhenTheCompositorDoes) {
  StartSway(kKeyboardAndPointer);
  test_tree::MakeFile(root_ + "/a.txt");
  Start({root_});
  ASSERT_TRUE(FindBox().found) << "no box on sway";
  ExpectClipboardHolds("txt\n");
  Type({"-k", "Escape"});
  EXPECT_EQ(Finish(seconds(3)), 0);
  EXPECT_EQ(Keepers().size(), 1u);
  StopCompositor(compositor_);
  EXPECT_TRUE(AwaitNoKeeper(seconds(2)));
}

// A Wayland session with XWayland names both displays; GTK takes Wayland,
// and the text must be on the Wayland clipboard.
TEST_F(WaylandTest, UsesWaylandWhenAnXDisplayIsNamedToo) {
  const std::string missing = Missing({"Xvfb"});
  if (!missing.empty()) GTEST_SKIP() << missing << " not found";
  StartSway(kKeyboardAndPointer);
  XServer x_server = StartXServer(640, 480);
  ASSERT_NE(x_server.display, "");
  test_tree::MakeFile(root_ + "/a.txt");
  Start({root_}, {"DISPLAY=" + x_server.display});
  ASSERT_TRUE(FindBox().found) << "no box on sway";
  ExpectClipboardHolds("txt\n");
  Type({"-k", "Escape"});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFile(err_path_), "");
  StopXServer(x_server);
}

TEST_F(WaylandTest, PrintsTheReportWhenTheCompositorCannotBeReached) {
  test_tree::MakeFile(root_ + "/a.txt");
  Start({root_}, {"WAYLAND_DISPLAY=" + root_ + "/no-such-socket"});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFile(out_path_), "txt\n");
  EXPECT_EQ(ReadFile(err_path_), "");
}

class WestonTest : public WaylandTest {
 protected:
  std::vector<std::string> Tools() const override { return {"weston"}; }
};

// weston's headless backend has no input devices, so it offers no seat: GTK
// would crash in offering the selection. The box shows all the same, the
// clipboard is left alone, and the run ends normally when the session asks
// it to, which is all that can end it there.
TEST_F(WestonTest, ShowsTheBoxWithoutASeatAndEndsNormally) {
  ASSERT_TRUE(StartCompositor(compositor_,
                              {"weston", "--backend=headless-backend.so", "--socket=wayland-1",
                               "--idle-time=0", "--no-config"},
                              {}));
  socket_ = AwaitSocket(compositor_);
  ASSERT_NE(socket_, "") << "weston did not start";
  test_tree::MakeFile(root_ + "/a.txt");
  // The protocol log tells when the window is shown: configured by the
  // compositor, then given its content.
  Start({root_}, {"WAYLAND_DISPLAY=" + socket_, "WAYLAND_DEBUG=client"});
  EXPECT_TRUE(Await(
      [&] {
        const std::string log = ReadFile(err_path_);
        const std::size_t configured = log.find(".ack_configure(");
        return configured != std::string::npos &&
               log.find("wl_surface@", configured) != std::string::npos &&
               log.find(".attach(", configured) != std::string::npos;
      },
      seconds(10)))
      << "no window shown";
  Sleep(milliseconds(500));
  kill(program_, SIGTERM);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFile(out_path_), "");
  EXPECT_TRUE(Keepers().empty());
}

}  // namespace
}  // namespace tressik
