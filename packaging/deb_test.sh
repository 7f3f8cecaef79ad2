#!/usr/bin/env bash
# The Debian package as a user meets it: lintian has nothing to say, apt-get
# installs it, the installed program reports on a folder, the installed
# desktop entry and each file manager's menu entry launch it on a virtual
# display with the report on the clipboard, the report stays there after the
# run, and apt-get purge leaves no file of it behind. The package is
# installed on this machine for the test and always purged again.
# Usage: deb_test.sh DEB VERSION
set -euo pipefail
deb=$(realpath "$1")
version=$2
source "$(dirname "$0")/test_helpers.sh"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt() {
  timeout 600 "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=300 -y -q "$@" >>"$work/apt.log" 2>&1
}

# No dot in the work folder's path, so that it adds nothing to the extensions.
work=$(mktemp -d /tmp/tressikXXXXXX)
chmod 755 "$work"
installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' tressik 2>/dev/null)" = installed ]; }
not_installed() { ! installed; }
cleanup() {
  stop_virtual_display
  wait_for_no_keeper || true
  if installed; then apt purge tressik || cat "$work/apt.log" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package itself.
check "lintian reports nothing" bash -c \
  'out=$(lintian --fail-on error,warning "$1" 2>/dev/null) && [ -z "$out" ] || { echo "$out"; false; }' \
  _ "$deb"
check "version $version-1" test "$(dpkg-deb -f "$deb" Version)" = "$version-1"
check "GTK among the dependencies" grep -q 'libgtk-3-0' <<<"$(dpkg-deb -f "$deb" Depends)"
check "nautilus-python suggested" test "$(dpkg-deb -f "$deb" Suggests)" = python3-nautilus
# Each line after the summary is indented by exactly one space.
check "extended description" bash -c '! dpkg-deb -f "$1" Description | tail -n +2 | grep -q "^  "' _ "$deb"
# CPack adds calls of ldconfig (which lintian rejects) for a library in
# /usr/lib or a folder right in it; the module lies deeper, in its own folder
# in the multiarch library folder, so there is nothing to run.
check "no maintainer scripts" bash -c \
  'dpkg-deb -e "$1" "$2/control" && [ -z "$(ls "$2/control" | grep -v -x -e control -e md5sums)" ]' \
  _ "$deb" "$work"

if installed; then
  echo "note: tressik was installed already; the test replaces it and purges it" >&2
fi
if ! apt install "$deb"; then
  cat "$work/apt.log" >&2
  fail "apt-get install $deb"
  report_checks deb-package
  exit 1
fi
dpkg-query -L tressik >"$work/files"

for file in /usr/bin/tressik /usr/share/applications/tressik.desktop \
  /usr/share/doc/tressik/copyright /usr/share/doc/tressik/changelog.Debian.gz \
  /usr/share/kio/servicemenus/tressik.desktop /usr/share/kservices5/ServiceMenus/tressik.desktop \
  /usr/share/nemo/actions/tressik.nemo_action /usr/share/file-manager/actions/tressik.desktop \
  /usr/share/nautilus-python/extensions/tressik.py; do
  check "installed: $file" test -f "$file"
done
check "the keeper beside the module" bash -c 'test -x /usr/lib/*/tressik/tressik-keeper'
# Service menus and file-manager actions are not desktop entries of the
# kinds desktop-file-validate knows; each is read as its file manager reads it.
check "the file managers' entries" "$(dirname "$0")/file_manager_entries.py" check
check "the man page" bash -c '[ "$(man -w tressik)" = /usr/share/man/man1/tressik.1.gz ] &&
  man tressik 2>/dev/null | grep -q "Tressik $1"' _ "$version"
# Every file that its FILES section names is where the package put it.
check "the man page names the installed files" bash -c '
  files=$(zcat /usr/share/man/man1/tressik.1.gz | sed -n "/^\.SH FILES/,/^\.SH /s/^\.I //p")
  [ "$(wc -l <<<"$files")" -ge 4 ] || exit 1
  while read -r file; do test -e "$file" || { echo "not installed: $file"; exit 1; }; done <<<"$files"'
desktop_entry=/usr/share/applications/tressik.desktop
check "desktop-file-validate" desktop-file-validate "$desktop_entry"
# With it, Tressik would become the handler that opens folders.
check "no folder type in the desktop entry" bash -c '! grep -q "^MimeType=.*inode/directory" "$1"' \
  _ "$desktop_entry"

# What a user drops: a folder whose name holds a space, with a folder with a
# dot, names that are not ASCII and a file without a dot.
drop="$work/drop here"
mkdir -p "$drop/My.Docs"
touch "$drop/My.Docs/README" "$drop/résumé.pdf" "$drop/Upper.TXT" "$drop/notes" "$drop/данные.csv"
printf '(null)\nDocs\\README\nTXT\ncsv\npdf\n' >"$work/expected"

check "the installed program without a display" bash -c \
  'env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tressik "$1" >"$2" && cmp -s "$2" "$3"' \
  _ "$drop" "$work/printed" "$work/expected"

# Started through COMMAND..., Tressik shows the report in EXPECTED on the
# clipboard; Return closes the box, and the report stays on the clipboard,
# served by the installed keeper.
report_kept() {
  local expected=$1 window pid status=0
  shift
  printf 'not the report' | xclip -selection clipboard -i
  timeout 30 "$@" >"$work/launch.log" 2>&1 || {
    cat "$work/launch.log" >&2
    return 1
  }
  window=$(find_report_window)
  [ -n "$window" ] || {
    echo "no window titled Tressik" >&2
    return 1
  }
  pid=$(xdotool getwindowpid "$window")
  [ "$(readlink "/proc/$pid/exe")" = /usr/bin/tressik ] || {
    echo "the window is not the installed program's" >&2
    status=1
  }
  # The module is found from the program's own place.
  grep -q " /usr/lib/.*/tressik/tressik-gtk.so$" "/proc/$pid/maps" || {
    echo "the installed module is not loaded" >&2
    status=1
  }
  clipboard_holds "$expected" || status=1
  timeout 10 xdotool windowfocus --sync "$window" key --clearmodifiers Return 2>/dev/null || true
  wait_for_exit "$pid" 10 || {
    echo "still running after Return" >&2
    kill "$pid"
    status=1
  }
  clipboard_holds "$expected" || status=1
  [ "$(keepers)" = "$(echo /usr/lib/*/tressik/tressik-keeper)" ] || {
    echo "keepers after the run: [$(keepers)]" >&2
    status=1
  }
  return "$status"
}

# The same, and the keeper ends when another program copies something.
report_through() {
  report_kept "$@" || return 1
  printf 'copied elsewhere' | xclip -selection clipboard -i
  wait_for_no_keeper
}

start_virtual_display "$work" || fail "no virtual display"
check "gio launch of the desktop entry" report_through "$work/expected" \
  gio launch "$desktop_entry" "$drop"

# What a user selects in a file manager: a folder with spaces and letters
# that are not ASCII in its name, and two files.
mkdir -p "$work/Fotos Ärger 写真"
touch "$work/Fotos Ärger 写真/a.JPG" "$work/Fotos Ärger 写真/b.heic" "$work/plan.ods" "$work/Übersicht.md"
printf 'JPG\nheic\nmd\nods\n' >"$work/expected-selection"
for manager in dolphin nemo caja nautilus; do
  check "the $manager entry" report_through "$work/expected-selection" \
    "$(dirname "$0")/file_manager_entries.py" run "$manager" \
    "$work/Fotos Ärger 写真" "$work/plan.ods" "$work/Übersicht.md"
done

# The keeper ends with the display it serves.
check "a keeper serves after the run" report_kept "$work/expected" setsid -f /usr/bin/tressik "$drop"
stop_virtual_display
check "the keeper ends with its display" wait_for_no_keeper

# Purged, no file of the package is left, nor a folder that only it used.
if apt purge tressik; then
  left=()
  while IFS= read -r path; do
    if [ -e "$path" ] && { [ ! -d "$path" ] || { [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; }; }; then
      left+=("$path")
    fi
  done <"$work/files"
  check "purged: nothing left (${left[*]:-})" test ${#left[@]} -eq 0
  check "purged: not installed" not_installed
else
  cat "$work/apt.log" >&2
  fail "apt-get purge tressik"
fi

report_checks deb-package
