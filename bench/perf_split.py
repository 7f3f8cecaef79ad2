#!/usr/bin/env python3
# Reads `perf script -F tid,sym` output with call chains and prints, for the
# program's main thread (tressik's walk) and for the rest together, where
# their samples went: into which kind of system call, and how much of it the
# reading of blocks from the disk and its submission took.
import collections
import sys

CALLS = ("getdents64", "openat", "newfstatat", "close", "futex")
PARTS = (("reads of blocks (ext4_bread, ext4 inode reads)", ("ext4_bread", "__ext4_get_inode_loc")),
         ("disk request submission (virtqueue_notify)", ("virtqueue_notify",)),
         ("hashing and sorting of names (ext4_htree_store_dirent, ext4fs_dirhash)",
          ("ext4_htree_store_dirent", "ext4fs_dirhash")),
         ("interrupts and softirqs", ("handle_softirqs", "asm_common_interrupt")))


def samples(stream):
    tid, frames = None, []
    for line in stream:
        if not line.strip():
            if tid is not None:
                yield tid, frames
            tid, frames = None, []
        elif tid is None:
            tid = int(line.split()[0])
        else:
            f = line.split()
            if f[0].startswith("ffffffff"):
                frames.append("[k]")  # marks a sample taken in the kernel
            frames.append(f[1].split("+")[0] if len(f) > 1 else "")
    if tid is not None:
        yield tid, frames


groups = collections.OrderedDict()
first = None
for tid, frames in samples(sys.stdin):
    first = tid if first is None else min(first, tid)
    groups.setdefault(tid, []).append(frames)
walk = groups.get(first, [])
helpers = [s for t, ss in groups.items() if t != first for s in ss]
total = len(walk) + len(helpers)
print("| share of the program's samples | main thread | other threads (%d) |" % (len(groups) - 1))
print("| --- | ---: | ---: |")


def share(ss, test):
    return 100.0 * sum(1 for s in ss if test(s)) / max(total, 1)


rows = [("all", lambda s: True)]
for call in CALLS:
    rows.append(("in %s" % call, lambda s, c=call: "__x64_sys_" + c in s))
rows.append(("in user space", lambda s: "[k]" not in s))
for title, names in PARTS:
    rows.append((title, lambda s, n=names: any(f in n for f in s)))
for title, test in rows:
    print("| %s | %.1f %% | %.1f %% |" % (title, share(walk, test), share(helpers, test)))
