// Which file systems the kernel makes up.
#include "platform/posix/file_system_kind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tressik {
namespace {

TEST(FileSystemKindTest, TellsTheKernelsFileSystemsFromOthers) {
  const std::pair<const char*, bool> cases[] = {
      {"/proc", true}, {"/proc/self/fd", true}, {"/sys", true}, {"/tmp", false}, {"/", false}};
  for (const auto& [folder, kernel] : cases) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << folder;
    EXPECT_EQ(IsOnKernelFileSystem(fd), kernel) << folder;
    EXPECT_FALSE(KindOfFileSystem(fd).renumbers_folders) << folder;
    EXPECT_TRUE(KindOfFileSystem(fd).keeps_listings) << folder;
    close(fd);
  }
}

}  // namespace
}  // namespace tressik
