#!/usr/bin/env bash
# Times tressik against find -L on FUSE file systems, whose listings the
# kernel does not keep: a chain of 300 folders of 5,000 entries each on an
# NTFS image through ntfs-3g, and /usr/share/doc on a FAT image through
# fusefat, each warm and after the kernel's caches were dropped. Prints a
# Markdown table. Root only (it mounts); otherwise it says it skips.
# Usage: bench/fuse_chain.sh BUILD_DIR
#   BENCH_CACHE  where the images are kept (as bench/run.sh)
#   BENCH_FUSE_RUNS  timed runs of each command (default 3)
set -euo pipefail

build=$(realpath "$1")
runs=${BENCH_FUSE_RUNS:-3}
cache=${BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tressik-bench}
tressik="$build/tressik"
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C

if [ "$(id -u)" -ne 0 ] || ! [ -w /proc/sys/vm/drop_caches ]; then
  echo "- FUSE rows skipped: mounting and dropping caches need root"
  exit 0
fi
mkdir -p "$cache"
work=$(mktemp -d)
mounted=()
cleanup() {
  for folder in "${mounted[@]}"; do umount "$folder" 2>/dev/null || umount -l "$folder"; done
  rm -rf "$work"
}
trap cleanup EXIT

# 300 levels, each folder with 5,000 files of 40 extensions and the next
# folder listed first, so that every outer folder still holds its files when
# the walk gives its descriptor up.
ntfs_image="$cache/ntfs-chain-v1.img"
if ! [ -f "$ntfs_image" ]; then
  echo "Building $ntfs_image (once; a few minutes)..." >&2
  truncate -s 4G "$ntfs_image.partial"
  mkntfs -F -Q -q "$ntfs_image.partial" >/dev/null 2>&1
  mkdir "$work/make"
  ntfs-3g "$ntfs_image.partial" "$work/make"
  python3 - "$work/make" <<'PYTHON'
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
for level in range(300):
    os.mkdir("d", dir_fd=fd)
    for i in range(4999):
        os.close(os.open("f%05d.e%d" % (i, (level + i) % 40), os.O_CREAT | os.O_WRONLY, dir_fd=fd))
    below = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = below
os.close(os.open("x.bottom", os.O_CREAT | os.O_WRONLY, dir_fd=fd))
os.close(fd)
PYTHON
  umount "$work/make"
  mv "$ntfs_image.partial" "$ntfs_image"
fi

fat_image="$cache/fat-doc-v1.img"
if ! [ -f "$fat_image" ]; then
  echo "Building $fat_image (once)..." >&2
  truncate -s 1G "$fat_image.partial"
  mkfs.vfat -F 32 "$fat_image.partial" >/dev/null
  mkdir "$work/make-fat"
  fusefat -o rw+ "$fat_image.partial" "$work/make-fat" >/dev/null 2>&1
  # FAT holds neither links nor every name Linux does; what does not fit stays out.
  cp -rL /usr/share/doc "$work/make-fat/doc" 2>/dev/null || true
  umount "$work/make-fat"
  mv "$fat_image.partial" "$fat_image"
fi

mkdir "$work/ntfs" "$work/fat"
ntfs-3g -o ro "$ntfs_image" "$work/ntfs"
mounted+=("$work/ntfs")
fusefat -o ro "$fat_image" "$work/fat" >/dev/null 2>&1
mounted+=("$work/fat")
cd "$work"

drop_caches='sync; echo 3 > /proc/sys/vm/drop_caches'
table() {
  local title=$1 tree=$2 prepare=$3 json
  json=$(mktemp)
  hyperfine -i --style basic --runs "$runs" --prepare "$prepare" --export-json "$json" \
    "'$tressik' $tree" "find -L $tree -type f -false" >&2
  echo "| $title | median (s) | ratio to tressik | user + sys (s) |"
  echo "| --- | ---: | ---: | ---: |"
  python3 -c 'import json, sys
results = json.load(open(sys.argv[1]))["results"]
for name, r in zip(["tressik", "find -L"], results):
    print("| %s | %.3f | %.2f | %.3f |" % (name, r["median"], r["median"] / results[0]["median"],
                                           r["user"] + r["system"]))' "$json"
  rm -f "$json"
  echo
}

echo "### On FUSE file systems"
echo
table "ntfs-3g, a chain of 300 folders of 5,000 entries, warm" ntfs true
table "ntfs-3g, the same after the kernel's caches were dropped" ntfs "$drop_caches"
table "fusefat, /usr/share/doc, after the kernel's caches were dropped" fat "$drop_caches"
if cmp -s <("$tressik" ntfs) <(find ntfs -type f | sed 's/.*\.//' | sort -u); then
  echo "- report on the NTFS chain equals find's: yes"
else
  echo "- report on the NTFS chain equals find's: NO"
  exit 1
fi
