#include "platform/posix/kernel_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tressik {
namespace {

TEST(KernelFileSystemTest, TellsTheKernelsFileSystemsFromOthers) {
  const std::pair<const char*, bool> cases[] = {
      {"/proc", true}, {"/proc/self/fd", true}, {"/sys", true}, {"/tmp", false}, {"/", false}};
  for (const auto& [folder, kernel] : cases) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << folder;
    EXPECT_EQ(IsOnKernelFileSystem(fd), kernel) << folder;
    close(fd);
  }
}

}  // namespace
}  // namespace tressik
