#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: starts a virtual display and a
# fresh Wine prefix in a temporary folder, gives the drives T:, N: and U: and
# a share small trees of their own, runs ctest in BUILD_DIR and removes
# everything again. Further arguments go to ctest.
# Usage: wine_tests.sh BUILD_DIR [CTEST_ARGUMENT...]
set -euo pipefail
build=$(cd "$1" && pwd)

work=$(mktemp -d /tmp/tressik-wine.XXXXXX)
# wineserver keeps its socket folder in TMPDIR; it goes with the work folder.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
xvfb_pid=
shm=
cleanup() {
  if [ -n "$shm" ]; then rm -rf "$shm"; fi
  if [ -n "${WINEPREFIX:-}" ]; then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The virtual display takes the first free number and tells it.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# Unicode names in the Unix file system; Wine gives its programs the ANSI
# code page 1252 in this locale.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
timeout 120 wineboot -i >/dev/null 2>&1 || true
timeout 60 wineserver -w

# The tree of T:\. Links to folders show as reparse points under Wine.
root="$work/t-root"
mkdir -p "$root/My.Docs" "$root/empty" "$root/cycle" "$root/back"
touch "$root/a.txt" "$root/Upper.TXT" "$root/.profile" "$root/..data" "$root/My.Docs/README" \
  "$root/My.Docs/notes.md" "$root/cycle/plain" "$root/$(printf '\xd0\xb6').cyr"
ln -s My.Docs "$root/linked.dir"
ln -s ../cycle "$root/cycle/loop.up"
ln -s .. "$root/back/top.lnk"
# A folder whose listing takes many calls: 2,000 names of 100 characters.
mkdir -p "$root/many"
(cd "$root/many" && for i in $(seq -w 0 1999); do printf '%s\n' "$(printf 'n%.0s' $(seq 96))$i"; done |
  xargs touch)
# A web of links 14 levels deep, two links to the next level in each; and
# two links to one folder with a dotless file, which gives "a\plain" or
# "b\plain", whichever the walk meets first.
for level in $(seq 0 14); do
  mkdir -p "$root/web/level$level"
  touch "$root/web/level$level/f.e$level"
  if [ "$level" -lt 14 ]; then
    ln -s "../level$((level + 1))" "$root/web/level$level/one"
    ln -s "../level$((level + 1))" "$root/web/level$level/two"
  fi
done
mkdir -p "$root/web/shared" "$root/web/twice"
touch "$root/web/shared/plain"
ln -s ../shared "$root/web/twice/x.a"
ln -s ../shared "$root/web/twice/x.b"
# A file at the end of a path of more than 600 characters.
deep="$root/deep"
for level in $(seq 1 12); do deep="$deep/$(printf 'd%.0s' $(seq 49))$level"; done
mkdir -p "$deep"
touch "$deep/at.end"
ln -s "$root" "$WINEPREFIX/dosdevices/t:"

# The share \\server\share, in the way Wine maps shares onto folders.
share="$work/share"
mkdir -p "$share/sub" "$WINEPREFIX/dosdevices/unc/server"
touch "$share/f.shr" "$share/sub/g.sub"
ln -s "$share" "$WINEPREFIX/dosdevices/unc/server/share"

# N:\ holds names in several scripts, made here as a user's files from many
# languages are: they reach Wine as Unicode.
names="$work/names"
mkdir -p "$names/drop/..＼outside" "$names/outside" "$names/漢字" "$names/Ādir.bf"
touch "$names/drop/..＼outside/inside.ok" "$names/drop/seen.txt" "$names/outside/s.leak" \
  "$names/漢字/inner.cjk" "$names/Ādir.bf/in" "$names/a＂ b.qq" "$names/x.été" "$names/end."
ln -s "$names" "$WINEPREFIX/dosdevices/n:"

# U:\ holds a file whose times lie before 1601, which no calendar date of
# Windows can show, and one with ordinary times. Only a file system that keeps
# such times can hold it (tmpfs does); without one, U: is left out.
if shm=$(mktemp -d /dev/shm/tressikXXXXXX 2>/dev/null); then
  touch "$shm/ok.z"
  if touch -d @-20000000000 "$shm/old.x" 2>/dev/null &&
    [ "$(stat -c %Y "$shm/old.x")" = -20000000000 ]; then
    ln -s "$shm" "$WINEPREFIX/dosdevices/u:"
  fi
fi

timeout 900 ctest --test-dir "$build" --output-on-failure "${@:2}"
