#!/usr/bin/env bash
# The tests of what `make package` put in DIST: the Debian package, the
# Windows installer and zip, and a second build that must give the same
# bytes. Each part runs even when one before it failed.
# Usage: package_test.sh DIST
set -euo pipefail
dist=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^project(tressik VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")

deb="$dist/tressik_${version}-1_amd64.deb"
installer="$dist/Tressik-${version}-setup.exe"
zip="$dist/Tressik-${version}-win64.zip"
status=0
for file in "$deb" "$installer" "$zip" "$dist/SHA256SUMS"; do
  [ -f "$file" ] || { echo "FAILED: no $file" >&2; status=1; }
done
[ "$status" -eq 0 ] || exit 1
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || status=1

timeout 900 "$here/deb_test.sh" "$deb" "$version" || status=1
timeout 900 "$here/windows_package_test.sh" "$installer" "$zip" "$version" || status=1
timeout 900 "$here/reproducible_test.sh" "$dist" || status=1
exit "$status"
