#!/usr/bin/env bash
# Times the Windows walk under Wine on a synthetic tree, with each entry's
# status taken from its folder's search and from a lookup of its own. Wine is
# not Windows: only the ratio between the two means something.
# Usage: bench/wine_status.sh WINDOWS_BUILD_DIR MAKE_TREE
#   BENCH_WINE_FILES  files in the tree (default 50000)
#   BENCH_RUNS        timed runs of each walk (default 5)
#   BENCH_CACHE       where trees are kept, as for bench/run.sh
set -euo pipefail

bench=$(realpath "$1/win32_status_bench.exe")
make_tree=$(realpath "$2")
files=${BENCH_WINE_FILES:-50000}
runs=${BENCH_RUNS:-5}
cache=${BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tressik-bench}
mkdir -p "$cache"
cache=$(realpath "$cache")

# The same generator as the Linux benchmark's; its trees are kept apart from
# those, under a name without a dot.
tree="$cache/wine-tree-v1-$files"
if [ ! -d "$tree" ]; then
  echo "Building $tree (once)..." >&2
  rm -rf "$tree.partial"
  "$make_tree" "$tree.partial" "$files"
  mv "$tree.partial" "$tree"
fi

work=$(mktemp -d /tmp/tressik-wine-bench.XXXXXX)
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=C.UTF-8 WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  WINEARCH=win64
unset LC_ALL LC_CTYPE DISPLAY WAYLAND_DISPLAY
timeout 120 wineboot -i >/dev/null 2>&1 || true
timeout 60 wineserver -w
ln -s "$cache" "$WINEPREFIX/dosdevices/b:"

echo "- Wine: $(wine --version), tree: $(find "$tree" -type f | wc -l) files in" \
  "$(find "$tree" -type d | wc -l) folders; warm cache, one warm-up walk of each"
echo
timeout 1800 wine "$bench" "B:\\$(basename "$tree")" "$runs"
