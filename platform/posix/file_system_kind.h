// What the walk needs to know of the file system a folder lies on: whether
// the kernel makes it up as it is asked (proc, sysfs and their kind), whether
// a folder may show another inode number once the kernel has forgotten it,
// and whether the kernel keeps its listings, which is all that reading ahead
// can gain.
#pragma once

namespace tressik {

struct FileSystemKind {
  // Folders hold links into one another and into the rest of the system, so
  // a walk that follows them has no end in practice, and nothing on them is
  // a file a person keeps.
  bool made_up_by_kernel = false;
  // FUSE (without stable numbers of its own), FAT and exFAT hand out inode
  // numbers as the kernel brings a folder into memory.
  bool renumbers_folders = false;
  // Every listing of FUSE goes to the file system's own process, so reading
  // a folder ahead only doubles its work.
  bool keeps_listings = true;
};

// The kind of the file system that the open folder `fd` lies on; an
// ordinary one when the system cannot tell.
FileSystemKind KindOfFileSystem(int fd);

// Whether the open folder `fd` lies on a file system the kernel makes up.
bool IsOnKernelFileSystem(int fd);

}  // namespace tressik
