#!/usr/bin/env bash
# Builds the packages a second time, from a copy of the sources in another
# folder, and compares each with the one in DIST byte for byte. The copy
# holds the files that git tracks or would track, as they are in the work
# tree, and has no history: both builds take the time of the last commit.
# Usage: reproducible_test.sh DIST
set -euo pipefail
dist=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
source "$source/packaging/test_helpers.sh"

work=$(mktemp -d /tmp/tressik-again.XXXXXX)
trap 'rm -rf "$work"' EXIT
copy="$work/another/tressik-source"
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$copy"

SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct) \
  "$copy/packaging/build.sh" "$work/build" "$work/dist" >"$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  fail "the second build"
}

for file in $(cd "$dist" && ls tressik_*.deb Tressik-*-setup.exe Tressik-*-win64.zip SHA256SUMS); do
  check "$file is the same in both builds" cmp "$dist/$file" "$work/dist/$file"
done
report_checks reproducible-build
