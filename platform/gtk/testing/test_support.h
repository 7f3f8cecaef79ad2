// What the desktop tests share: helper programs started and waited for with
// deadlines, and the report of a run without a display to compare with.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tressik::desktop_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// An environment for a child: every variable of the tests' own, with
// `changes` applied: "NAME=value" sets NAME, "NAME" alone removes it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// Starts `argv` in a process group of its own, with standard output and
// error on the given descriptors and the given environment (the tests' own
// when empty). The program is looked up on PATH. It is killed when the
// tests' main thread ends, however that happens. -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, int out, int err,
            const std::vector<std::string>& environment = {});

// Starts `argv`, its standard output and error going to the files
// `out_path` and `err_path`. -1 when it cannot start.
pid_t SpawnToFiles(const std::vector<std::string>& argv, const std::string& out_path,
                   const std::string& err_path, const std::vector<std::string>& environment = {});

// The exit code of `pid`, 128 + the signal when a signal ended it, or -1 when
// it had to be killed, with its whole process group, at the deadline.
int WaitFor(pid_t pid, Clock::time_point deadline);

struct Output {
  int exit_code = -1;
  std::string out;
};

// Runs a helper to its end, or kills it after `limit`; standard error is
// dropped.
Output Capture(const std::vector<std::string>& argv, seconds limit = seconds(5),
               const std::vector<std::string>& environment = {});

std::string ReadFile(const std::string& path);

// Whether `program` is found on PATH.
bool OnPath(const std::string& program);

// The programs in `programs` that are not on PATH, separated by spaces; ""
// when all are there.
std::string Missing(const std::vector<std::string>& programs);

// The report that the program prints for `args` when it runs without a
// display: what the clipboard must hold, byte for byte.
std::string ReportWithoutDisplay(const std::vector<std::string>& args);

// The runs that the desktop tests go through, with what each must report.
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::string report;
};
// Makes in `root` the trees for: the mixed tree of the POSIX tests, with a
// name that is not UTF-8; no argument at all ("Drag files"); 3,000
// extensions, which the box must scroll.
std::vector<Case> MakeCases(const std::string& root);

// A virtual X server of its own, `width` by `height`, on a display number it
// picks among the free ones; it dies with the tests if they die. It does not
// reset when its last client leaves, or the next run could not connect.
struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"; "" when it did not start
};
XServer StartXServer(int width, int height);
void StopXServer(XServer& server);

// The report as a UTF-8 reader gets it: each byte that is not part of valid
// UTF-8 becomes a replacement mark, as g_utf8_make_valid does.
std::string AsValidUtf8(const std::string& report);

void Sleep(Clock::duration duration);

// The keepers of the build under test (its tressik-keeper) that are alive,
// on any display: zombies, which a slow reaper may leave, count as ended.
std::vector<pid_t> Keepers();

// Waits up to `limit` until no keeper of the build is alive; true when none is.
bool AwaitNoKeeper(Clock::duration limit);

// Ends every keeper of the build that is still alive, so that no test leaves
// one behind, and says how many there were.
int EndKeepers();

// The path that descriptor `fd` of process `pid` refers to; "" when none.
std::string DescriptorTarget(pid_t pid, int fd);

// The folder process `pid` works in; "" when unknown.
std::string WorkingFolder(pid_t pid);

// Calls `ready` every 20 ms until it returns true or `limit` has passed.
template <typename Ready>
bool Await(Ready ready, Clock::duration limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    if (ready()) return true;
    if (Clock::now() >= deadline) return false;
    Sleep(milliseconds(20));
  }
}

}  // namespace tressik::desktop_test
