#!/usr/bin/env bash
# Runs Tressik.exe under Wine as a user would start it, through the launcher
# and an exact command line, and checks for each command line: the message
# box "Tressik" opens, the clipboard holds the expected report byte for byte
# while it is open, and once it is dismissed the program exits with 0.
# Needs the display and Wine prefix that wine_tests.sh sets up.
# Usage: end_to_end_test.sh TRESSIK_EXE LAUNCHER_EXE
set -euo pipefail
: "${DISPLAY:?needs a display}" "${WINEPREFIX:?needs a Wine prefix}"
tressik=$1
launcher=$2

# No dot in the fixture's path, so that it adds nothing to the extensions.
work=$(mktemp -d /tmp/tressikXXXXXX)
trap 'rm -rf "$work"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The window of the message box, once it is open; empty after 30 seconds.
find_box() {
  for _ in $(seq 1 300); do
    local window
    window=$(xdotool search --onlyvisible --name '^Tressik$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && { echo "$window"; return; }
    sleep 0.1
  done
}

# run_case NAME FOLDER [PROGRAM]: starts PROGRAM (Tressik.exe by default)
# with the bytes of $work/command_line as its whole command line and FOLDER as
# its current folder, and expects the bytes of $work/expected on the
# clipboard.
run_case() {
  local name=$1 folder=$2 program=${3:-$tressik}
  printf 'not the report' | xclip -selection clipboard -i
  timeout 90 wine "$launcher" "$program" "$(windows_path "$work/command_line")" \
    "$(windows_path "$folder")" &
  local pid=$! window exit_code=0
  window=$(find_box)
  if [ -z "$window" ]; then
    fail "$name: no message box"
  else
    timeout 10 xclip -selection clipboard -o >"$work/clipboard" 2>/dev/null || true
    cmp -s "$work/clipboard" "$work/expected" ||
      fail "$name: clipboard holds [$(cat -A "$work/clipboard")], wants [$(cat -A "$work/expected")]"
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key Return
  fi
  wait "$pid" || exit_code=$?
  [ "$exit_code" -eq 0 ] || fail "$name: exit code $exit_code"
}

# A small tree of the shapes a user drops.
mixed="$work/mixed"
mkdir -p "$mixed/My.Docs" "$mixed/cycle" "$mixed/empty"
touch "$mixed/My.Docs/README" "$mixed/My.Docs/notes.md" "$mixed/Upper.TXT" "$mixed/lower.txt" \
  "$mixed/name with spaces.doc x" "$mixed/draft" "$mixed/.profile" "$mixed/cycle/plain"
# A link to a folder outside the one dropped: within the drop, each folder
# is listed once, so a link to one inside it would give its files under one
# of the two names only.
mkdir -p "$work/elsewhere"
touch "$work/elsewhere/README"
ln -s ../elsewhere "$mixed/linked.dir"
ln -s ../cycle "$mixed/cycle/loop.up"

printf 'Tressik.exe %s' "$(windows_path "$mixed")" >"$work/command_line"
printf '(null)\nDocs\\README\nTXT\ndir\\README\ndoc x\nmd\nprofile\ntxt\n' >"$work/expected"
run_case "a folder" "$work"
printf '"%s" "%s"' "$tressik" "$(windows_path "$mixed/My.Docs")" >"$work/command_line"
printf 'Docs\\README\nmd\n' >"$work/expected"
run_case "a folder with a dot" "$work"
printf 'Tressik.exe' >"$work/command_line"
printf 'Drag files' >"$work/expected"
run_case "no paths" "$work"

# The command-line rows. Each token that can name something names a folder
# in $rows, which holds one file whose extension tells the token; tokens
# that would come from cutting a line wrongly ("d", "c d", "b c") exist too.
# No file name can hold a double quote or a tab, so tokens with those name
# nothing, and a lone space resolves to nothing.
rows="$work/rows"
for token in a b c d x tool 'a b' ' b' ' c' 'c d' 'b c'; do
  mkdir -p "$rows/$token"
  tag=${token// /_}
  [ "${token:0:1}" = ' ' ] && tag="sp${tag}"
  touch "$rows/$token/t.$tag"
done
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/My Files"
touch "$drive_c/a.txt" "$drive_c/b.doc" "$drive_c/My Files/t.myfiles"

# The report for the tags given, one a line in byte order; "Drag files" for none.
report_of() {
  [ $# -eq 0 ] && { printf 'Drag files'; return; }
  printf '%s\n' "$@" | LC_ALL=C sort -u
}

# Whole command lines, with the tags of the folders their tails name. In the
# rows ~ stands for a space, ^ for a double quote and > for a tab.
bytes_of() {
  local text=${1//\~/ }
  text=${text//^/\"}
  printf '%s' "${text//>/$'\t'}"
}
command_line_rows=(
  'C:\Tools\tool.exe~a~b|a b'
  '^C:\Program~Files\tool.exe^~^C:\My~Files^|myfiles'
  '^tool^a~b|a b'
  'tool>~>a~b|a b'
  'to^ol~x|x'
  'Tre^ssik~a~b|a b'
  'tool|'
  '^tool|'
  '~tool~a|tool a'
  'tööl~a|a'
)
# Tails, each after the program name Tressik.exe and one space. A tail that
# begins with a space cannot come through a command line: the blanks after
# the program name go with it, so "~a" arrives as "a" and "~" as nothing.
tail_rows=(
  '|'
  'C:\a.txt~C:\b.doc|doc txt'
  'C:\a.txt~^C:\My~Files^~C:\b.doc|doc myfiles txt'
  '^a~b^|a_b'
  'a~|a'
  '^a~b^~|a_b'
  'a~~b|a sp_b'
  'a~~~b|a b'
  'a~~~~b|a sp_b'
  'a~~|a'
  '~a|a'
  '~|'
  '^a~b^x~c|a_b sp_c'
  '^a^x^b^|a b'
  '^a~b^^c~d^|a_b c'
  '^a^~~b|a sp_b'
  'a~~^b~c^|a'
  '^^|'
  'a~^^~b|a b'
  'a^b~c^|'
  '^a>b^~c>d|'
  '^a~b|'
  'a~^b~c|a'
  'a~^|a'
)
for row in "${command_line_rows[@]}"; do
  bytes_of "${row%%|*}" >"$work/command_line"
  # shellcheck disable=SC2086  # the tags are words
  report_of ${row#*|} >"$work/expected"
  run_case "command line [${row%%|*}]" "$rows"
done
for row in "${tail_rows[@]}"; do
  { printf 'Tressik.exe '; bytes_of "${row%%|*}"; } >"$work/command_line"
  # shellcheck disable=SC2086
  report_of ${row#*|} >"$work/expected"
  run_case "tail [${row%%|*}]" "$rows"
done

# Names in several scripts, as a user's files from many languages are. The
# program reads them in its UTF-8 code page: each is itself, none a
# look-alike that leads elsewhere, and the clipboard's Unicode text, which
# xclip reads, is the report.
uni="$work/uni"
mkdir -p "$uni/drop/..＼outside" "$uni/outside" "$uni/names/漢字" "$uni/names/Ādir.bf" "$uni/w"
touch "$uni/drop/..＼outside/inside.ok" "$uni/outside/s.leak" "$uni/names/漢字/inner.cjk" \
  "$uni/names/Ādir.bf/in" "$uni/names/x.été" "$uni/a＂ b.qq" "$uni/w/a.txt" "$uni/w/README"
mkdir -p "$uni/日本" "$uni/x.漢"
touch "$uni/日本/c.cpp" "$uni/x.漢/in"
unicode_rows=(
  "Tressik.exe $(windows_path "$uni/drop")|ok"
  "Tressik.exe $(windows_path "$uni/names")|bf\\in cjk été"
  "Tressik.exe $(windows_path "$uni/names/漢字")|cjk"
  "Tressik.exe $(windows_path "$uni/x.漢")|漢\\in"
  "Tressik.exe \"$(windows_path "$uni/a＂ b.qq")\"|qq"
  "Tressik.exe $(windows_path "$uni/w/a>txt") $(windows_path "$uni/w/READM<") $(windows_path "$uni/w/a\"txt")|"
)
for row in "${unicode_rows[@]}"; do
  printf '%s' "${row%%|*}" >"$work/command_line"
  # shellcheck disable=SC2086
  report_of ${row#*|} >"$work/expected"
  run_case "names [${row%%|*}]" "$uni"
done

# As on Windows before 10 version 1903, which does not read the UTF-8 code
# page in the manifest: a copy of the program whose manifest has a comment of
# the same length in its place runs in code page 1252. A dropped path that
# the code page cannot spell is walked all the same; a character of the list
# that it cannot hold is "?".
legacy="$work/Legacy.exe"
python3 - "$tressik" "$legacy" <<'PY'
import re, sys
program = open(sys.argv[1], "rb").read()
setting = re.search(rb"<activeCodePage [^>]*>UTF-8</activeCodePage>", program).group(0)
comment = b"<!--" + b" " * (len(setting) - 7) + b"-->"
open(sys.argv[2], "wb").write(program.replace(setting, comment))
PY
legacy_rows=(
  "Tressik.exe $(windows_path "$uni/日本")|cpp"
  "Tressik.exe $(windows_path "$uni/日本/c.cpp")|cpp"
  "Tressik.exe \"$(windows_path "$uni/日本")\" $(windows_path "$uni/x.漢")|?\\in cpp"
)
for row in "${legacy_rows[@]}"; do
  printf '%s' "${row%%|*}" >"$work/command_line"
  set -f # "?" is a character of the list here
  # shellcheck disable=SC2086
  report_of ${row#*|} >"$work/expected"
  set +f
  run_case "code page 1252 [${row%%|*}]" "$uni" "$legacy"
done

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all cases passed"
