#!/usr/bin/env bash
# The Windows installer and zip as a user meets them, under Wine in a fresh
# prefix with a home folder of its own (Wine maps the Windows desktop onto
# the home folder, and its menu builder would write there too): the silent
# install puts the program, the uninstaller, the three shortcuts, the context
# menu's entries and the Apps entry in place; each entry's command and the
# files sent to the Send To shortcut are reported in the box and on the
# clipboard; while the program runs, neither the installer nor
# the uninstaller touches it, and both exit with 2; a cancelled uninstall
# changes nothing and leaves nothing in %TEMP%; the silent uninstall leaves
# nothing behind, not even in %TEMP%, without a restart and without asking
# for a delete at the next one, and leaves %LOCALAPPDATA%\Programs to the
# other programs in it.
# Usage: windows_package_test.sh INSTALLER ZIP VERSION
set -euo pipefail
installer=$(realpath "$1")
zip=$(realpath "$2")
version=$3
source "$(dirname "$0")/test_helpers.sh"

# No dot in the work folder's path, so that it adds nothing to the extensions.
work=$(mktemp -d /tmp/tressikXXXXXX)
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# wineserver keeps its socket folder in TMPDIR; it goes with the work folder.
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
timeout 120 wineboot -i >/dev/null 2>&1 || true
timeout 60 wineserver -w

windows_variable() { timeout 30 wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { timeout 30 winepath -u "$1" 2>/dev/null; }
temp_unix=$(unix_path "$(windows_variable TEMP)")
local_app_data=$(windows_variable LOCALAPPDATA)
app_data=$(windows_variable APPDATA)
user_profile=$(windows_variable USERPROFILE)
install_folder="$local_app_data\\Programs\\Tressik"
program="$install_folder\\Tressik.exe"
declare -A shortcuts=(
  [Start menu]="$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Tressik.lnk"
  [Send To]="$app_data\\Microsoft\\Windows\\SendTo\\Tressik.lnk"
  [desktop]="$user_profile\\Desktop\\Tressik.lnk"
)
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tressik'

# Every file and folder that a user could see, links followed (the Windows
# desktop is the home folder), apart from Wine's own.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find -L . -path ./windows -prune -o -print | sort)
  (cd "$HOME" && find -L . | sort)
}
# Another per-user program, whose folder the uninstall must leave alone.
mkdir -p "$(unix_path "$local_app_data")/Programs/Other"
touch "$(unix_path "$local_app_data")/Programs/Other/other.exe"
snapshot >"$work/before"

timeout 120 wine "$installer" /S >/dev/null 2>&1 || true
timeout 60 wineserver -w

install_unix=$(unix_path "$install_folder")
for file in Tressik.exe Uninstall.exe LICENSE.txt; do
  check "installed: $file" test -f "$install_unix/$file"
done
unzip -q "$zip" -d "$work/zip"
check "the zip holds the program, README.txt and LICENSE.txt" \
  test "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "LICENSE.txt README.txt Tressik.exe "
check "the installed program is the zip's" cmp -s "$install_unix/Tressik.exe" "$work/zip/Tressik.exe"
check "the program's version is $version" bash -c \
  'x86_64-w64-mingw32-windres -J coff -O rc -i "$1" | grep -qF "\"FileVersion\", \"$2.0\""' \
  _ "$work/zip/Tressik.exe" "$version"
check "README.txt has Windows line ends" grep -q $'\r$' "$work/zip/README.txt"

for name in "${!shortcuts[@]}"; do
  lnk=$(unix_path "${shortcuts[$name]}")
  target=$(lnkinfo "$lnk" 2>/dev/null | sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p') || true
  check "$name shortcut leads to $program (not ${target:-nothing})" test "${target,,}" = "${program,,}"
done

check "Publisher is the program's CompanyName" bash -c \
  'x86_64-w64-mingw32-windres -J coff -O rc -i "$1" | grep -qF "\"CompanyName\", \"$2\""' \
  _ "$work/zip/Tressik.exe" \
  "$(timeout 30 wine reg query "$uninstall_key" /v Publisher 2>/dev/null | tr -d '\r' |
    sed -n 's/.*Publisher    REG_SZ    //p')"
check "Apps entry" bash -c '
  entry=$(timeout 30 wine reg query "$1" 2>/dev/null | tr -d "\r")
  for wanted in "DisplayName    REG_SZ    Tressik" "DisplayVersion    REG_SZ    $2" \
    "Publisher    REG_SZ    " "DisplayIcon    REG_SZ    $3" \
    "QuietUninstallString    REG_SZ    \"$4\\Uninstall.exe\" /S" "EstimatedSize    REG_DWORD    0x"; do
    grep -qF "$wanted" <<<"$entry" || { echo "no \"$wanted\" in: $entry"; exit 1; }
  done' _ "$uninstall_key" "$version" "$program" "$install_folder"

# Explorer's context menu: the entry of each kind of item, run as Explorer
# runs it on one folder (a batch file runs the command line as registered,
# with the folder's path for %1 or %V), reports that folder. The entry shows
# for a single item only.
verb_folder="$work/verb target"
mkdir -p "$verb_folder/My.Docs"
touch "$verb_folder/My.Docs/README" "$verb_folder/b.txt"
printf 'Docs\\README\ntxt\n' >"$work/verb-expected"
verb_classes=('Directory' 'Drive' '*' 'Directory\Background')
verb_key() { printf 'HKCU\\Software\\Classes\\%s\\shell\\Tressik' "$1"; }
registry_default() { # KEY: the key's default value
  timeout 30 wine reg query "$1" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p'
}
# The box of the run started as PID: the clipboard must hold the bytes of
# EXPECTED while it shows; Return closes it, and the run must end well.
answer_box() { # EXPECTED PID
  local window status=0
  window=$(find_report_window)
  if [ -z "$window" ]; then
    echo "no box titled Tressik" >&2
    status=1
  else
    clipboard_holds "$1" || status=1
    timeout 10 xdotool windowfocus --sync "$window" key --clearmodifiers Return 2>/dev/null || true
  fi
  wait "$2" || status=1
  return "$status"
}
run_verb() { # CLASS
  local key item command status=0
  key=$(verb_key "$1")
  item=%1
  [ "$1" = 'Directory\Background' ] && item=%V
  [ "$(registry_default "$key")" = "List extensions with Tressik" ] ||
    { echo "the entry's text: [$(registry_default "$key")]" >&2; status=1; }
  if [ "$1" != 'Directory\Background' ]; then
    timeout 30 wine reg query "$key" /v MultiSelectModel 2>/dev/null | grep -q 'REG_SZ *Single' ||
      { echo "the entry shows for several items" >&2; status=1; }
  fi
  command=$(registry_default "$key\\command")
  [ "$command" = "\"$program\" \"$item\"" ] || { echo "the command: [$command]" >&2; return 1; }
  printf '@%s\r\n' "${command//"$item"/Z:${verb_folder//\//\\}}" >"$work/verb.bat"
  printf 'not the report' | xclip -selection clipboard -i
  timeout 90 wine cmd /c "Z:${work//\//\\}\\verb.bat" >/dev/null 2>&1 &
  local start=$!
  answer_box "$work/verb-expected" "$start" || status=1
  return "$status"
}
for class in "${verb_classes[@]}"; do
  check "the context menu's entry for $class lists a folder" run_verb "$class"
done
timeout 60 wineserver -w

# Explorer's Send To starts the shortcut's program with the selected paths,
# quoted where they hold a space.
drop="$work/drop here é"
mkdir -p "$drop/My.Docs"
touch "$drop/My.Docs/README" "$drop/a.txt" "$drop/résumé.pdf" "$work/notes.md"
printf 'Docs\\README\nmd\npdf\ntxt\n' >"$work/expected"
send_to() {
  printf 'not the report' | xclip -selection clipboard -i
  timeout 90 wine start /wait "${shortcuts[Send To]}" "Z:${drop//\//\\}" "Z:${work//\//\\}\\notes.md" \
    >/dev/null 2>&1 &
  local start=$!
  answer_box "$work/expected" "$start"
}
check "Send To with two paths" send_to
# Wine takes a moment to end the program after its box is gone.
check "every program has ended" timeout 60 wineserver -w

# While Tressik.exe runs (its box is open), a silent install and a silent
# uninstall both stop with exit code 2 and change nothing; once it has
# ended, they go ahead.
while_running() {
  printf 'not the report' | xclip -selection clipboard -i
  timeout 90 wine start /wait "${shortcuts[Send To]}" "Z:${drop//\//\\}" >/dev/null 2>&1 &
  local start=$! window status=0 code=0
  window=$(find_report_window)
  [ -n "$window" ] || { echo "no box titled Tressik" >&2; return 1; }
  timeout 120 wine "$installer" /S >/dev/null 2>&1 || code=$?
  [ "$code" -eq 2 ] || { echo "the installer exited with $code" >&2; status=1; }
  code=0
  timeout 120 wine "$install_folder\\Uninstall.exe" /S >/dev/null 2>&1 || code=$?
  [ "$code" -ne 0 ] || { echo "the uninstaller exited with 0" >&2; status=1; }
  cmp -s "$install_unix/Tressik.exe" "$work/zip/Tressik.exe" || status=1
  test -f "$install_unix/Uninstall.exe" || status=1
  timeout 10 xdotool windowfocus --sync "$window" key --clearmodifiers Return 2>/dev/null || true
  wait "$start" || status=1
  return "$status"
}
check "while Tressik runs, install and uninstall stop and change nothing" while_running
check "every program has ended" timeout 60 wineserver -w
# The uninstaller's window, cancelled with Escape on its first page.
cancel_uninstall() {
  timeout 90 wine "$install_folder\\Uninstall.exe" >/dev/null 2>&1 &
  local uninstaller=$! window=
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^Tressik Uninstall$' 2>/dev/null | head -n 1) &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window titled Tressik Uninstall" >&2; return 1; }
  timeout 10 xdotool windowfocus --sync "$window" key --clearmodifiers Escape 2>/dev/null || true
  wait "$uninstaller" || true
  timeout 60 wineserver -w
  test -f "$install_unix/Tressik.exe" && test -f "$install_unix/Uninstall.exe"
}
check "a cancelled uninstall changes nothing" cancel_uninstall
check "the cancelled uninstalls left nothing in %TEMP%" bash -c \
  'test -z "$(ls -A "$1")" || { ls -la "$1" >&2; false; }' _ "$temp_unix"
timeout 120 wine "$installer" /S >/dev/null 2>&1 || true
timeout 60 wineserver -w
check "installed again once Tressik has ended" cmp -s "$install_unix/Tressik.exe" "$work/zip/Tressik.exe"

timeout 60 wine "$install_folder\\Uninstall.exe" /S >/dev/null 2>&1 || true
# No restart comes, and Wine starts none before these checks: a new Wine
# session would carry out what was left for the next restart. Once the
# session has ended, the registry is in its files.
timeout 60 wineserver -w
check "uninstalled: nothing of it left in %TEMP%, without a restart" bash -c \
  '! compgen -G "$1/~nsu*" || { ls -la "$1" >&2; false; }' _ "$temp_unix"
check "uninstalled: nothing queued for deletion at the next restart" bash -c \
  '! grep -q PendingFileRenameOperations "$1"/*.reg' _ "$WINEPREFIX"
check "uninstalled: no Apps entry" bash -c '! timeout 30 wine reg query "$1" >/dev/null 2>&1' \
  _ "$uninstall_key"
for class in "${verb_classes[@]}"; do
  check "uninstalled: no context menu entry for $class" bash -c \
    '! timeout 30 wine reg query "$1" >/dev/null 2>&1' _ "$(verb_key "$class")"
done
timeout 60 wineserver -w
snapshot >"$work/after"
check "uninstalled: nothing left" diff "$work/before" "$work/after"

report_checks windows-packages
