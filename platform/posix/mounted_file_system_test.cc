// The program on file systems that behave otherwise than ext4 does: ramfs,
// whose positions in a listing are entry counts; FUSE file systems that give
// a folder a new inode number once the kernel has forgotten it; and disk
// images of Windows' file systems, whose names run to 255 UTF-16 units.
// Each test mounts what it needs in a mount namespace of its own, as root,
// and is skipped with a message where it cannot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/posix/testing/mounts.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

using test_tree::RunProgram;

class MountedFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = test_tree::EnterOwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << why;
    root_ = test_tree::MakeTempFolder();
    mount_ = root_ + "/mount";
    test_tree::MakeFolder(mount_);
  }
  void TearDown() override {
    if (root_.empty()) return;
    test_tree::Unmount(mount_);
    test_tree::RemoveTree(root_);
  }
  std::vector<std::string> Lines(const std::vector<std::string>& argv) {
    const test_tree::Run run = RunProgram(argv);
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(run.out.substr(at, end - at));
    return lines;
  }
  // Mounts the tests' own FUSE file system on `mount_`, mirroring `source`
  // with `options`; "" when it is mounted, otherwise why not.
  std::string MountMirror(std::vector<std::string> options, const std::string& source) {
    if (std::string(TRESSIK_MIRROR_FS).empty()) return "built without libfuse3-dev";
    options.insert(options.begin(), TRESSIK_MIRROR_FS);
    options.push_back(source);
    options.push_back(mount_);
    return test_tree::MountWith(options, mount_);
  }
  std::string root_;
  std::string mount_;
};

// Removes the files c1.churn to c300.churn in `folder` and makes them again,
// over and over, until it is stopped.
pid_t StartChurning(const std::string& folder) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Only system calls here: the child of a test process.
  if (chdir(folder.c_str()) != 0) _exit(1);
  char name[32];
  for (;;) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int file = 1; file <= 300; ++file) {
        std::snprintf(name, sizeof name, "c%d.churn", file);
        if (pass == 0)
          unlink(name);
        else
          close(open(name, O_CREAT | O_WRONLY, 0644));
      }
    }
  }
}

TEST_F(MountedFileSystemTest, RamfsGivesEveryUnchangedExtensionWhileFilesComeAndGo) {
  if (mount("ramfs", mount_.c_str(), "ramfs", 0, nullptr) != 0) GTEST_SKIP() << "no ramfs";
  // ramfs lists the newest entry first. Twenty folders deeper than the
  // descriptors the walk holds, each listed after 33 files that stay, and
  // then 300 files that come and go: every time the walk comes back from a
  // folder, the entries before it in the listing are fewer or more.
  const std::string top = mount_ + "/top";
  test_tree::MakeFolder(top);
  int kept = 0;
  for (int folder = 1; folder <= 20; ++folder) {
    for (int file = 0; file < 33; ++file) {
      ++kept;
      test_tree::MakeFile(top + "/u" + std::to_string(kept) + ".keep" + std::to_string(kept));
    }
    const std::string sub = top + "/sub" + std::to_string(folder);
    test_tree::MakeFolder(sub);
    test_tree::MakeDeepTree(sub, 8, "d", "leaf.x");
    for (int file = 0; file < 300; ++file)
      test_tree::MakeFile(sub + "/d/d/d/d/d/d/d/d/g" + std::to_string(file) + ".x");
  }
  for (int file = 1; file <= 300; ++file)
    test_tree::MakeFile(top + "/c" + std::to_string(file) + ".churn");

  const pid_t churn = StartChurning(top);
  for (int run = 0; run < 3; ++run) {
    int keep = 0;
    for (const std::string& line :
         Lines({"/usr/bin/prlimit", "--nofile=16:16", TRESSIK_BINARY, top}))
      keep += line.rfind("keep", 0) == 0;
    EXPECT_EQ(keep, kept) << "run " << run;
  }
  test_tree::Stop(churn);
}

// Ten folders, each with a link into the fifth level of a chain 25 folders
// deep, and 30 subfolders with a file each; a walk with a few descriptors
// gives up those of the outer folders while it is down the chain.
std::vector<std::string> MakeLinksIntoDeepChains(const std::string& root) {
  std::vector<std::string> extensions;
  for (int branch = 0; branch < 10; ++branch) {
    const std::string b = std::to_string(branch);
    std::string chain = root + "/deep" + b;
    test_tree::MakeFolder(chain);
    for (int level = 1; level <= 25; ++level) {
      chain += "/d";
      test_tree::MakeFolder(chain);
      test_tree::MakeFile(chain + "/x.b" + b + "lv" + std::to_string(level));
      extensions.push_back("b" + b + "lv" + std::to_string(level));
    }
    test_tree::MakeFolder(root + "/b" + b);
    test_tree::MakeLink("../deep" + b + "/d/d/d/d/d", root + "/b" + b + "/jump");
    for (int sub = 1; sub <= 30; ++sub) {
      const std::string folder = root + "/b" + b + "/s" + std::to_string(sub);
      test_tree::MakeFolder(folder);
      test_tree::MakeFile(folder + "/f.b" + b + "s" + std::to_string(sub));
      extensions.push_back("b" + b + "s" + std::to_string(sub));
    }
  }
  std::sort(extensions.begin(), extensions.end());
  return extensions;
}

// A chain of `levels` folders with names of 25 bytes below `top`, each with
// a file "x.deepN" and a folder "side" with a file "y.sideN" beside the next
// folder, and at level 165, whose place is longer than a path can be, a
// folder "j" of 30 subfolders and a link into the chain five levels down;
// their extensions.
std::vector<std::string> MakeDeepChain(const std::string& top, int levels) {
  std::vector<std::string> extensions;
  const std::string name(25, 'n');
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 1; level <= levels && fd >= 0; ++level) {
    const std::string number = std::to_string(level);
    close(openat(fd, ("x.deep" + number).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    mkdirat(fd, "side", 0755);
    const int side = openat(fd, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(openat(side, ("y.side" + number).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    close(side);
    if (level == 165) {
      mkdirat(fd, "j", 0755);
      const int j = openat(fd, "j", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      std::string target = "..";
      for (int down = 0; down < 5; ++down) target += "/" + name;
      symlinkat(target.c_str(), j, "jump");
      for (int sub = 1; sub <= 30; ++sub) {
        const std::string sub_name = "s" + std::to_string(sub);
        mkdirat(j, sub_name.c_str(), 0755);
        const int folder = openat(j, sub_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(openat(folder, ("f.j" + std::to_string(sub)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC,
                     0644));
        close(folder);
        extensions.push_back("j" + std::to_string(sub));
      }
      close(j);
    }
    mkdirat(fd, name.c_str(), 0755);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    extensions.push_back("deep" + number);
    extensions.push_back("side" + number);
  }
  if (fd >= 0) close(fd);
  return extensions;
}

TEST_F(MountedFileSystemTest, FuseThatRenumbersFoldersGivesTheWholeList) {
  const std::string source = root_ + "/source";
  test_tree::MakeFolder(source);
  std::vector<std::string> expected = MakeLinksIntoDeepChains(source);
  // Its deepest places are longer than a path can be.
  test_tree::MakeFolder(source + "/long");
  for (const std::string& extension : MakeDeepChain(source + "/long", 175))
    expected.push_back(extension);
  std::sort(expected.begin(), expected.end());
  // A folder closed and looked up again is a new inode with a new number:
  // every folder that gave its descriptor up and is opened again.
  const std::string why = MountMirror({"--renumber"}, source);
  if (!why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> limited = {"/usr/bin/prlimit", "--nofile=8:8", TRESSIK_BINARY,
                                            mount_};
  const struct {
    const char* what;
    std::vector<std::string> argv;
  } cases[] = {
      {"with /proc", limited},
      // where the places of folders are read
      {"without /proc",
       {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", "umount -l /proc && exec \"$@\"", "sh",
        "/usr/bin/prlimit", "--nofile=8:8", TRESSIK_BINARY, mount_}},
  };
  for (const auto& run_case : cases) {
    // The sanitizers' runtime cannot end a program without /proc.
    if (TRESSIK_SANITIZED && run_case.argv[0] == "/usr/bin/unshare") continue;
    for (int run = 0; run < 3; ++run)
      EXPECT_EQ(Lines(run_case.argv), expected) << run_case.what << ", run " << run;
  }

  // Helpers would only ask the file system's process for every listing
  // twice: none start, even when asked to from the first folder on.
  const int threads = test_tree::RunningThreads();
  int most_threads = threads;
  const ExtensionSet set = testing::WalkWithSettings(mount_, {ReadAheadPolicy::kAlways, 0}, [&] {
    most_threads = std::max(most_threads, test_tree::RunningThreads());
  });
  EXPECT_EQ(set.size(), expected.size());
  EXPECT_EQ(most_threads, threads);
}

TEST_F(MountedFileSystemTest, AWebOfLinksEndsWhereTheFileSystemResolvesThem) {
  // Eight folders, each with a link to every other one, to its parent and to
  // the top; served as folders, every path through them is a new place.
  const std::string source = root_ + "/source";
  test_tree::MakeFolder(source);
  std::string expected;
  for (int folder = 0; folder < 8; ++folder) {
    const std::string name = "f" + std::to_string(folder);
    test_tree::MakeFolder(source + "/" + name);
    test_tree::MakeFile(source + "/" + name + "/x." + name);
    for (int other = 0; other < 8; ++other)
      if (other != folder)
        test_tree::MakeLink("../f" + std::to_string(other),
                            source + "/" + name + "/to" + std::to_string(other));
    test_tree::MakeLink("..", source + "/" + name + "/up");
    test_tree::MakeLink(source, source + "/" + name + "/top");
    expected += name + "\n";
  }
  const std::string why = MountMirror({"--resolve-links"}, source);
  if (!why.empty()) GTEST_SKIP() << why;
  // With few descriptors too: the folders met again have given theirs up.
  for (const char* nofile : {"--nofile=1024:1024", "--nofile=8:8"}) {
    const test_tree::Run run =
        RunProgram({"/usr/bin/timeout", "20", "/usr/bin/prlimit", nofile, TRESSIK_BINARY, mount_});
    EXPECT_EQ(run.exit_code, 0) << nofile;
    EXPECT_EQ(run.out, expected) << nofile;
  }
}

TEST_F(MountedFileSystemTest, AFileSystemThatAnswersSlowlyGivesTheWholeList) {
  const std::string source = root_ + "/source";
  test_tree::MakeFolder(source);
  std::string expected;
  for (int folder = 0; folder < 5; ++folder) {
    const std::string name = "s" + std::to_string(folder);
    test_tree::MakeFolder(source + "/" + name);
    test_tree::MakeFile(source + "/" + name + "/x." + name);
    expected += name + "\n";
  }
  const std::string why = MountMirror({"--delay-ms=20"}, source);
  if (!why.empty()) GTEST_SKIP() << why;
  const auto started = std::chrono::steady_clock::now();
  const test_tree::Run run = RunProgram({TRESSIK_BINARY, mount_});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, expected);
  // The mount did answer slowly: at the least, each folder was opened.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(6 * 20));
}

// The lines of a text file.
std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  const test_tree::Run run = RunProgram({"/bin/cat", path});
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  return lines;
}

TEST_F(MountedFileSystemTest, HelpersNeitherOpenNorListAFolderOnFuse) {
  // Folders on the local disk, where helpers warm, that reach the FUSE file
  // system through a mount point below them and through a link; and on the
  // FUSE file system a link out to them, so that a walk that begins on FUSE
  // starts its helpers below FUSE folders it is still reading.
  const std::string local = root_ + "/local";
  test_tree::MakeFolder(local);
  for (int a = 0; a < 6; ++a) {
    test_tree::MakeFolder(local + "/l" + std::to_string(a));
    for (int b = 0; b < 6; ++b) {
      const std::string folder = local + "/l" + std::to_string(a) + "/m" + std::to_string(b);
      test_tree::MakeFolder(folder);
      test_tree::MakeFile(folder + "/f.local" + std::to_string(a));
    }
  }
  test_tree::MakeLink(mount_ + "/on", local + "/into_fuse");
  const std::string source = root_ + "/source";
  test_tree::MakeFolder(source);
  test_tree::MakeFolder(source + "/on");
  test_tree::MakeDeepTree(source + "/on", 4, "deeper", "f.fuse");
  for (int a = 0; a < 40; ++a) test_tree::MakeFolder(source + "/on/s" + std::to_string(a));
  test_tree::MakeLink(local, source + "/on/deeper/out");
  const std::string log = root_ + "/fuse.log";
  const std::string why = MountMirror({"--log=" + log}, source);
  if (!why.empty()) GTEST_SKIP() << why;

  const std::string walk_thread = " " + std::to_string(gettid()) + " ";
  for (const std::string& top : {root_, mount_}) {
    const ExtensionSet alone = testing::WalkWithSettings(top, {ReadAheadPolicy::kNever, 0});
    EXPECT_EQ(testing::WalkWithSettings(top, {ReadAheadPolicy::kAlways, 0}), alone) << top;
    EXPECT_EQ(testing::WalkWithSettings(top, {ReadAheadPolicy::kAlways, 2}), alone) << top;
  }
  const std::vector<std::string> calls = LinesOf(log);
  EXPECT_FALSE(calls.empty());
  for (const std::string& call : calls)
    EXPECT_NE(call.find(walk_thread), std::string::npos) << "a helper's call: " << call;
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST_F(MountedFileSystemTest, NamesOf255Utf16UnitsOnNtfsAndExfatAreWalked) {
  // 100 CJK characters take 300 bytes of UTF-8: more than a Linux file
  // system holds in a name, but within what NTFS and exFAT hold.
  const struct {
    std::vector<std::string> programs;
    std::string make, mount;
  } systems[] = {
      {{"mkntfs", "ntfs-3g"}, "mkntfs -F -Q -q", "ntfs-3g \"$0\" \"$1\""},
      // exfat-fuse wants a block device: the image on a loop device.
      {{"mkfs.exfat", "mount.exfat-fuse", "losetup"},
       "mkfs.exfat",
       "mount.exfat-fuse \"$(losetup --find --show \"$0\")\" \"$1\""},
  };
  for (const auto& system : systems) {
    const std::string missing = test_tree::MissingPrograms(system.programs);
    if (!missing.empty()) {
      ADD_FAILURE() << "install " << missing;
      continue;
    }
    const std::string image = root_ + "/disk.img";
    const std::string make =
        "truncate -s 32M '" + image + "' && " + system.make + " '" + image + "' >/dev/null";
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", make}).exit_code, 0) << system.make;
    const std::string why =
        test_tree::MountWith({"/bin/sh", "-c", system.mount, image, mount_}, mount_);
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string folder = mount_ + "/" + Repeat("\xe5\xad\x97", 100);  // 字
    test_tree::MakeFolder(folder);
    test_tree::MakeFile(folder + "/x.inside");
    test_tree::MakeFile(folder + "/y.\xe6\xbc\xa2\xe5\xad\x97");                // 漢字
    test_tree::MakeFile(mount_ + "/" + Repeat("\xe6\xbc\xa2", 100) + ".long");  // 漢
    const test_tree::Run run = RunProgram({TRESSIK_BINARY, mount_});
    EXPECT_EQ(run.out, "inside\nlong\n\xe6\xbc\xa2\xe5\xad\x97\n") << system.mount;
    test_tree::Unmount(mount_);
    RunProgram({"/bin/sh", "-c",
                "losetup --associated '" + image +
                    "' --output NAME --noheadings | xargs -r losetup --detach"});
    unlink(image.c_str());
  }
}

}  // namespace
}  // namespace tressik
