#!/usr/bin/env bash
# Tressik.exe as a user meets it with big drops, started through
# CreateProcessW as a drop starts it. Long lists on screens of two sizes: the
# box must lie
# inside the screen's work area, start with the list's first line and end
# with the line that counts the rest, a mouse click on OK must end the run
# with 0, and the clipboard must hold the whole list in both formats while
# the box shows and once the program has ended. Then the clipboard held by
# another program: for 200 ms the copy still succeeds; for 5 s the box shows
# all the same and says the list could not be copied. Names of 100 CJK
# characters and a path of more than 600 on an NTFS image, which holds 255
# UTF-16 units a name as Windows does (skipped where it cannot be mounted).
#
# Each screen gets a Wine session of its own: a virtual display of that size
# and a copy of the prefix that wine_tests.sh set up, so that Wine sees the
# size from its start.
# Usage: drop_test.sh TRESSIK_EXE LAUNCHER_EXE BOX_PROBE_EXE CLIPBOARD_HOLDER_EXE
set -euo pipefail
: "${WINEPREFIX:?needs the Wine prefix of wine_tests.sh}"
tressik=$1 launcher=$2 probe=$3 holder=$4

# No dot in the fixture's path, so that it adds nothing to the extensions.
work=$(mktemp -d /tmp/tressikXXXXXX)
xvfb_pid=
outer_prefix=$WINEPREFIX
ntfs=
cleanup() {
  stop_session
  if [ -n "$ntfs" ]; then umount "$ntfs" 2>/dev/null || true; fi
  rm -rf "$work"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

start_session() { # WIDTHxHEIGHT
  Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  rm -f "$work/display"
  # Links to the prefix's files, except the registry, which Wine rewrites.
  rm -rf "$work/prefix"
  cp -al "$outer_prefix" "$work/prefix"
  rm -f "$work/prefix"/*.reg
  cp "$outer_prefix"/*.reg "$work/prefix/"
  export WINEPREFIX="$work/prefix"
}
stop_session() {
  if [ "$WINEPREFIX" != "$outer_prefix" ]; then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
  export WINEPREFIX=$outer_prefix
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=
}
trap cleanup EXIT

# Nested folders of files whose extensions are all different: each folder
# holds the next smaller one, so that one tree gives every list.
sizes=(100 3000 10000 200000)
inner=
for size in "${sizes[@]}"; do
  folder="$work/lines/l$size"
  [ -n "$inner" ] && mkdir -p "$folder" && mv "$inner" "$folder/"
  mkdir -p "$folder"
  have=$(find "$folder" -type f | wc -l)
  (cd "$folder" && seq -f "f.e%06g" "$have" $((size - 1)) | xargs touch)
  find "$folder" -type f | sed 's/.*\.//' | LC_ALL=C sort >"$work/list$size"
  [ "$(wc -l <"$work/list$size")" -eq "$size" ] || { echo "fixture of $size lines" >&2; exit 1; }
  inner=$folder
done
# A list longer than the box, with an extension that code page 1252 holds
# and one it does not.
mkdir -p "$work/ansi"
(cd "$work/ansi" && seq -f "f.e%03g" 0 97 | xargs touch && touch x.été y.漢)
{ seq -f "e%03g" 0 97; printf 'été\n漢\n'; } >"$work/list-ansi"
{ seq -f "e%03g" 0 97; printf '\xe9t\xe9\n?\n'; } >"$work/list-ansi-1252"
printf 'Tressik.exe "%s"' "$(windows_path "$work/ansi")" >"$work/command-ansi"
# The folders lie one inside the other; each list is that of its folder.
for size in "${sizes[@]}"; do
  path=$(find "$work/lines" -type d -name "l$size")
  printf 'Tressik.exe "%s"' "$(windows_path "$path")" >"$work/command$size"
done

inside() { # RECT_LINE OUTER_LINE: "name l t r b" each
  read -r _ l t r b <<<"$1"
  read -r _ ol ot or ob <<<"$2"
  [ "$l" -ge "$ol" ] && [ "$t" -ge "$ot" ] && [ "$r" -le "$or" ] && [ "$b" -le "$ob" ]
}

# run_box NAME COMMAND_FILE EXPECTED_LIST [CLIPBOARD_EXPECTED [EXPECTED_8_BIT]]:
# starts the program, probes its box and clicks OK; leaves the box's text in
# $work/probe. The clipboard's 8-bit text, as a program that is not Unicode
# reads it in code page 1252, is EXPECTED_8_BIT where given, else the list.
run_box() {
  local name=$1 command=$2 expected=$3 copied=${4:-yes} expected_8_bit=${5:-$3}
  printf 'not the report' | xclip -selection clipboard -i
  rm -rf "$work/probe" && mkdir -p "$work/probe"
  timeout 200 wine "$launcher" "$tressik" "$(windows_path "$command")" "$(windows_path "$work")" &
  local pid=$! exit_code=0
  if ! timeout 120 wine "$probe" "$(windows_path "$work/probe")"; then
    fail "$name: no box"
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    return
  fi
  local box ok work_area
  box=$(grep '^box ' "$work/probe/box")
  ok=$(grep '^ok ' "$work/probe/box")
  work_area=$(grep '^work ' "$work/probe/box")
  inside "$box" "$work_area" || fail "$name: the box [$box] is not inside the work area [$work_area]"
  inside "$ok" "$box" || fail "$name: OK [$ok] is not inside the box [$box]"
  if [ "$copied" = yes ]; then
    cmp -s "$work/probe/clipboard-text" "$expected_8_bit" || fail "$name: the clipboard's 8-bit text"
    cmp -s "$work/probe/clipboard-unicode" "$expected" || fail "$name: the clipboard's Unicode text"
  fi
  read -r _ l t r b <<<"$ok"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  wait "$pid" || exit_code=$?
  [ "$exit_code" -eq 0 ] || fail "$name: exit code $exit_code after a click on OK"
  if [ "$copied" = yes ]; then
    timeout 10 xclip -selection clipboard -o >"$work/pasted" 2>/dev/null || true
    cmp -s "$work/pasted" "$expected" || fail "$name: after the program ended the clipboard holds $(wc -c <"$work/pasted") bytes"
    if wine "$probe" --clipboard "$(windows_path "$work/probe")"; then
      cmp -s "$work/probe/clipboard-text" "$expected_8_bit" ||
        fail "$name: after the program ended the 8-bit text is [$(od -An -tx1 "$work/probe/clipboard-text")]"
      cmp -s "$work/probe/clipboard-unicode" "$expected" ||
        fail "$name: after the program ended the Unicode text"
    else
      fail "$name: the clipboard cannot be read after the program ended"
    fi
  fi
  echo "$name: box [$box] in [$work_area], $(wc -l <"$work/probe/text") lines shown"
}

# check_text NAME TOTAL CLAUSE [LIST]: the box starts with the first line of
# the list ($work/listTOTAL by default) and ends with the line counting the
# lines not shown.
check_text() {
  local name=$1 total=$2 clause=$3 list=${4:-$work/list$2} shown first last
  tr -d '\r' <"$work/probe/text" >"$work/probe/lines"
  shown=$(($(wc -l <"$work/probe/lines") + 1))
  first=$(head -n 1 "$work/probe/lines")
  last=$(tail -n 1 "$work/probe/lines")
  [ "$first" = "$(head -n 1 "$list")" ] || fail "$name: the box starts with [$first]"
  [ "$last" = "… and $((total - shown + 1)) more: $clause" ] || fail "$name: the box ends with [$last]"
}

for screen in 1280x800 1920x1080; do
  start_session "$screen"
  for size in "${sizes[@]}"; do
    run_box "$size lines on $screen" "$work/command$size" "$work/list$size"
    check_text "$size lines on $screen" "$size" "the whole list is on the clipboard"
  done
  if [ "$screen" = 1280x800 ]; then
    # The program's UTF-8 list goes on as 8-bit text in the code page of
    # the clipboard's locale, 1252: "?" for what that cannot hold.
    run_box "8-bit text in code page 1252" "$work/command-ansi" "$work/list-ansi" yes \
      "$work/list-ansi-1252"
    check_text "8-bit text in code page 1252" 100 "the whole list is on the clipboard" \
      "$work/list-ansi"
    # Another program holds the clipboard while the copy is tried.
    for hold in 200 5000; do
      rm -f "$work/ready"
      timeout 90 wine "$holder" "$hold" "$(windows_path "$work/ready")" &
      holder_pid=$!
      for _ in $(seq 1 300); do [ -e "$work/ready" ] && break; sleep 0.1; done
      if [ "$hold" -eq 200 ]; then
        run_box "clipboard held for 200 ms" "$work/command100" "$work/list100"
        check_text "clipboard held for 200 ms" 100 "the whole list is on the clipboard"
      else
        run_box "clipboard held for 5 s" "$work/command100" "$work/list100" no
        check_text "clipboard held for 5 s" 100 "the list could not be copied"
      fi
      wait "$holder_pid" || fail "the clipboard holder for $hold ms"
    done
  fi
  stop_session
done

# Long names and a long path on NTFS, mounted with ntfs-3g (FUSE passes on
# names of more than 255 bytes).
long_names_on_ntfs() {
  local image="$work/ntfs.img" cjk deep
  ntfs="$work/ntfs"
  mkdir -p "$ntfs"
  truncate -s 16M "$image"
  mkntfs -q -F -f "$image" >/dev/null 2>&1 && ntfs-3g "$image" "$ntfs" 2>/dev/null || {
    ntfs=
    echo "SKIPPED: names of 100 CJK characters: cannot make and mount an NTFS image" \
      "(needs root, /dev/fuse and the package ntfs-3g)"
    return
  }
  cjk=$(printf '漢%.0s' $(seq 100))
  touch "$ntfs/x.$cjk"
  mkdir -p "$ntfs/$cjk"
  touch "$ntfs/$cjk/in.deep"
  deep="$ntfs/long"
  for level in $(seq 1 12); do deep="$deep/$(printf 'd%.0s' $(seq 49))$level"; done
  mkdir -p "$deep"
  touch "$deep/at.end"
  printf 'deep\nend\n%s\n' "$cjk" >"$work/list-ntfs"
  # Code page 1252 holds none of the 100 characters.
  printf 'deep\nend\n%s\n' "$(printf '?%.0s' $(seq 100))" >"$work/list-ntfs-1252"
  printf 'Tressik.exe %s' "$(windows_path "$ntfs")" >"$work/command-ntfs"
  start_session 1280x800
  run_box "long names on NTFS" "$work/command-ntfs" "$work/list-ntfs" yes "$work/list-ntfs-1252"
  stop_session
  umount "$ntfs" && ntfs=
}
long_names_on_ntfs

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all cases passed"
