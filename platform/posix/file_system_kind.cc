// File system kinds by the magic number statfs reports.
#include "platform/posix/file_system_kind.h"

#include <sys/vfs.h>

#include <algorithm>
#include <iterator>

namespace tressik {
namespace {

constexpr unsigned long kMadeUpByKernel[] = {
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

constexpr unsigned long kFuse = 0x65735546;  // fuse and fuseblk alike
constexpr unsigned long kRenumbersFolders[] = {
    kFuse,
    0x4d44,      // msdos, vfat
    0x2011bab0,  // exfat
    0xff534d42,  // cifs, which makes numbers up when the server gives none
    0xfe534d42,  // smb2
};

template <std::size_t size>
bool IsAmong(unsigned long type, const unsigned long (&types)[size]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

}  // namespace

FileSystemKind KindOfFileSystem(int fd) {
  struct statfs status;
  if (fstatfs(fd, &status) != 0) return {};
  const auto type = static_cast<unsigned long>(status.f_type);
  FileSystemKind kind;
  kind.made_up_by_kernel = IsAmong(type, kMadeUpByKernel);
  kind.renumbers_folders = IsAmong(type, kRenumbersFolders);
  kind.keeps_listings = type != kFuse;
  return kind;
}

bool IsOnKernelFileSystem(int fd) { return KindOfFileSystem(fd).made_up_by_kernel; }

}  // namespace tressik
