#include "platform/posix/kernel_file_system.h"

#include <sys/vfs.h>

namespace tressik {
namespace {

// The magic numbers that statfs reports for them.
constexpr unsigned long kKernelFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0xde5e81e4,  // efivarfs
    0x65735543,  // fusectl
    0x42494e4d,  // binfmt_misc
};

}  // namespace

bool IsOnKernelFileSystem(int fd) {
  struct statfs status;
  if (fstatfs(fd, &status) != 0) return false;
  const auto type = static_cast<unsigned long>(status.f_type);
  for (const unsigned long kernel : kKernelFileSystems)
    if (type == kernel) return true;
  return false;
}

}  // namespace tressik
