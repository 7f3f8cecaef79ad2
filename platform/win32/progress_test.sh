#!/usr/bin/env bash
# A long walk under Wine, started through CreateProcessW as a drop starts it:
# the progress window shows while the walk runs, with counts that grow; the
# box follows with the whole list on the clipboard; Cancel, Escape and the
# close button end the run within a second with exit code 0, no box and the
# clipboard as it was; a quick walk shows the box alone. The walk is made
# long by the tests' FUSE mirror answering late (built here from the tests'
# sources with the host's compiler), which needs root; elsewhere the test is
# skipped (exit code 77).
# Needs the display and Wine prefix that wine_tests.sh sets up.
# Usage: progress_test.sh TRESSIK_EXE LAUNCHER_EXE PROGRESS_PROBE_EXE SOURCE_DIR
set -euo pipefail
: "${DISPLAY:?needs a display}" "${WINEPREFIX:?needs a Wine prefix}"
tressik=$1
launcher=$2
probe=$3
source=$4

[ "$(id -u)" -eq 0 ] || { echo "not root: no FUSE mounts, skipped"; exit 77; }
work=$(mktemp -d /tmp/tressikXXXXXX)
mounts=()
cleanup() {
  for mount in "${mounts[@]}"; do umount "$mount" 2>/dev/null || umount -l "$mount" || true; done
  rm -rf "$work"
}
trap cleanup EXIT
g++ -std=c++17 -O1 -o "$work/mirror_fs" "$source/platform/posix/testing/mirror_fs.cc" \
  $(pkg-config --cflags --libs fuse3) || { echo "cannot build the FUSE mirror, skipped"; exit 77; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# mount_slow NAME FOLDERS FILES DELAY: a tree of FOLDERS folders of FILES
# files with the extensions x0 to x2, mirrored on $work/NAME with every
# answer DELAY ms late. Wine asks for far more than the Linux walk does.
mount_slow() {
  local folder file
  for folder in $(seq 0 $(($2 - 1))); do
    mkdir -p "$work/$1.source/d$folder"
    for file in $(seq 0 $(($3 - 1))); do echo "f$file.x$((file % 3))"; done |
      (cd "$work/$1.source/d$folder" && xargs touch)
  done
  mkdir -p "$work/$1"
  "$work/mirror_fs" --delay-ms="$4" "$work/$1.source" "$work/$1"
  mounts+=("$work/$1")
}
mount_slow slow 8 50 5
mount_slow endless 1000 3 60
mkdir -p "$work/quick"
touch "$work/quick/a.txt"

# start FOLDER: Tressik.exe on FOLDER, as a drop starts it; sets $pid.
start() {
  printf 'Tressik.exe "%s"' "$(windows_path "$1")" >"$work/command_line"
  timeout 90 wine "$launcher" "$tressik" "$(windows_path "$work/command_line")" 'C:\' &
  pid=$!
}

box_window() { xdotool search --onlyvisible --name '^Tressik$' 2>/dev/null | head -n 1 || true; }

# The counts grow while the walk runs; the box follows with the list.
printf 'not the report' | xclip -selection clipboard -i
start "$work/slow"
wine "$probe" "$(windows_path "$work")" counts || fail "slow: no progress window"
read -r _ files1 _ < <(sed -n 1p "$work/counts" 2>/dev/null | tr -d ,) || true
read -r _ files2 _ < <(sed -n 2p "$work/counts" 2>/dev/null | tr -d ,) || true
[ "${files2:-0}" -gt "${files1:-0}" ] || fail "slow: counts did not grow: $(cat "$work/counts")"
wine "$probe" "$(windows_path "$work")" watch || fail "slow: no box"
[ "$(timeout 10 xclip -selection clipboard -o 2>/dev/null)" = "$(printf 'x0\nx1\nx2\n')" ] ||
  fail "slow: the clipboard does not hold the list"
window=$(box_window)
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key Return
exit_code=0
wait "$pid" || exit_code=$?
[ "$exit_code" -eq 0 ] || fail "slow: exit code $exit_code"

# Each way to cancel.
for how in click close escape; do
  printf 'not the report' | xclip -selection clipboard -i
  start "$work/endless"
  wine "$probe" "$(windows_path "$work")" "$([ $how = escape ] && echo counts || echo $how)" ||
    fail "$how: no progress window"
  if [ $how = escape ]; then
    xdotool windowfocus "$(box_window)" 2>/dev/null || true
    xdotool key Escape
  fi
  cancelled=$(date +%s%N)
  exit_code=0
  wait "$pid" || exit_code=$?
  took=$((($(date +%s%N) - cancelled) / 1000000))
  [ "$exit_code" -eq 0 ] || fail "$how: exit code $exit_code"
  # Wine's own start and end of a process are part of the time measured.
  [ "$took" -lt 3000 ] || fail "$how: the run ended $took ms after the cancel"
  [ "$(timeout 10 xclip -selection clipboard -o 2>/dev/null)" = 'not the report' ] ||
    fail "$how: the clipboard was changed"
done

# A quick walk: the box alone, watched from before the program starts.
rm -f "$work/ready"
wine "$probe" "$(windows_path "$work")" watch &
watcher=$!
for _ in $(seq 1 300); do [ -e "$work/ready" ] && break; sleep 0.1; done
start "$work/quick"
wait "$watcher" || fail "quick: no box"
[ "$(cat "$work/watched" 2>/dev/null)" = "box alone" ] || fail "quick: a progress window showed"
xdotool windowfocus "$(box_window)" 2>/dev/null || true
xdotool key Return
wait "$pid" || true

[ "$failures" -eq 0 ] || exit 1
echo "all progress cases passed"
