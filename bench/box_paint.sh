#!/usr/bin/env bash
# How soon the desktop box shows a long list: a tree whose files give
# LINES distinct extensions (200,000 by default), walked on a virtual X
# server of its own; the times from the start until the box is mapped and
# until its text is painted, sampled with ImageMagick's `import`, RUNS
# times. Usage: box_paint.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-3}
lines=${BENCH_BOX_LINES:-200000}
for program in Xvfb xdotool import; do
  command -v "$program" >/dev/null || { echo "box_paint.sh: $program not found, skipped"; exit 0; }
done

tree=${XDG_CACHE_HOME:-$HOME/.cache}/tressik-bench/box-$lines
if [ ! -e "$tree/.done" ]; then
  mkdir -p "$tree"
  python3 - "$tree" "$lines" <<'PY'
import os, sys
root, lines = sys.argv[1], int(sys.argv[2])
for i in range(lines):
    folder = os.path.join(root, "d%03d" % (i // 2000))
    if i % 2000 == 0: os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "f.e%06d" % i), "w").close()
PY
  touch "$tree/.done"
fi

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" NO_AT_BRIDGE=1

milliseconds() { echo $((($(date +%s%N) - start) / 1000000)); }
echo "| run | box mapped (ms) | text painted (ms) |"
echo "| ---: | ---: | ---: |"
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$build/tressik" "$tree" >/dev/null 2>&1 &
  program=$!
  box=""
  until [ -n "$box" ]; do box=$(xdotool search --onlyvisible --name '^Tressik$' 2>/dev/null | head -1 || true); done
  mapped=$(milliseconds)
  # Painted: the box's top left corner is no longer all black (unpainted)
  # but mostly white, with the first lines of text.
  painted=""
  until [ -n "$painted" ]; do
    mean=$(import -window "$box" -crop 120x200+0+0 -colorspace gray -format '%[fx:mean]' info: 2>/dev/null || true)
    if [ -n "$mean" ] && awk -v m="$mean" 'BEGIN { exit !(m > 0.5 && m < 0.97) }'; then painted=$(milliseconds); fi
  done
  echo "| $run | $mapped | $painted |"
  xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null || true
  wait "$program" || true
done
