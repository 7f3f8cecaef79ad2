#!/usr/bin/env bash
# Times the Windows build under Wine on a synthetic tree: Tressik.exe from its
# start until its box shows, against `cmd /c dir /s /b` listing the same tree
# in the same prefix; and the walk alone, with each entry's status taken from
# its folder's listing and from a lookup of its own. Wine is not Windows:
# only the ratios mean something.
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

tressik=$(realpath "$1/Tressik.exe")
work=$(mktemp -d /tmp/tressik-wine-bench.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=C.UTF-8 WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  WINEARCH=win64
unset LC_ALL LC_CTYPE DISPLAY WAYLAND_DISPLAY
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
timeout 120 wineboot -i >/dev/null 2>&1 || true
timeout 60 wineserver -w
ln -s "$cache" "$WINEPREFIX/dosdevices/b:"

echo "- Wine: $(wine --version), tree: $(find "$tree" -type f | wc -l) files in" \
  "$(find "$tree" -type d | wc -l) folders; warm cache, one warm-up walk of each"
echo
folder="B:\\$(basename "$tree")"
now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# From the start of Tressik.exe until its box shows; the box is then closed.
time_box() {
  local start window
  start=$(now)
  timeout 600 wine "$tressik" "$folder" &
  local pid=$!
  for _ in $(seq 1 30000); do
    window=$(xdotool search --onlyvisible --name '^Tressik$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.02
  done
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }'
  xdotool key --window "$window" Return 2>/dev/null || true
  wait "$pid" || true
  timeout 60 wineserver -w
}
time_dir() {
  local start
  start=$(now)
  timeout 600 wine cmd /c "dir /s /b $folder >NUL" >/dev/null 2>&1 || true
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }'
}
time_box >/dev/null
time_dir >/dev/null
for _ in $(seq 1 "$runs"); do
  time_box >>"$work/box"
  time_dir >>"$work/dir"
done
box=$(median <"$work/box")
dir=$(median <"$work/dir")
echo "| under Wine, $runs runs, from the start | median (s) | ratio |"
echo "| --- | ---: | ---: |"
printf '| Tressik.exe until its box shows | %.3f | 1.00 |\n' "$box"
awk -v box="$box" -v dir="$dir" 'BEGIN {
  printf "| cmd /c dir /s /b | %.3f | %.2f |\n\n", dir, dir / box
  printf "- box / dir: %.2f (target at most 0.50): %s\n", box / dir, box / dir <= 0.5 ? "met" : "MISSED"
}'
echo
timeout 1800 wine "$bench" "$folder" "$runs"
