// File systems that the kernel makes up as it is asked: proc, sysfs and their
// kind. Their folders hold links into one another and into the rest of the
// system, so a walk that follows them has no end in practice, and nothing on
// them is a file a person keeps.
#pragma once

namespace tressik {

// Whether the open folder `fd` lies on such a file system. False when the
// system cannot tell.
bool IsOnKernelFileSystem(int fd);

}  // namespace tressik
