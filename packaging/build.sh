#!/usr/bin/env bash
# Builds what users install, each from a build folder of its own below
# BUILD_ROOT, into DIST: the Debian package, the Windows installer, the
# portable zip, and SHA256SUMS. Two runs on one commit give the same bytes,
# whatever the folders: every date comes from SOURCE_DATE_EPOCH (the time of
# the last commit unless set) and the folders' paths are mapped to fixed ones.
# Every build starts clean, since a time is not a dependency that make sees.
# Usage: build.sh BUILD_ROOT DIST
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1" "$2"
root=$(cd "$1" && pwd)
dist=$(cd "$2" && pwd)
jobs=${JOBS:-$(nproc)}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

# The build folder may lie inside the source folder; GCC applies the last
# map that matches, so the build folder's comes last.
prefix_maps="-ffile-prefix-map=$source=/usr/src/tressik -ffile-prefix-map=$root=/usr/src/tressik-build"

# The Debian package: Debian's optimisation flags and all its hardening
# (binding at load time too), the prefix /usr and its multiarch library
# folder, then CPack.
flags() { (cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
linux="$root/linux"
cmake -S "$source" -B "$linux" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DTRESSIK_TESTS=OFF -DTRESSIK_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS) $prefix_maps" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$linux" -j "$jobs" --clean-first
rm -rf "$linux/cpack"
(cd "$linux" && cpack -G DEB -B "$linux/cpack" >/dev/null)

# The Windows installer and zip, from the release build of Tressik.exe.
windows="$root/windows"
cmake -S "$source" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTRESSIK_TESTS=OFF -DCMAKE_CXX_FLAGS="$prefix_maps" >/dev/null
cmake --build "$windows" -j "$jobs" --clean-first --target windows_packages

rm -f "$dist"/tressik_*.deb "$dist"/Tressik-*-setup.exe "$dist"/Tressik-*-win64.zip "$dist/SHA256SUMS"
cp "$linux"/cpack/tressik_*.deb "$windows"/package/Tressik-*-setup.exe \
  "$windows"/package/Tressik-*-win64.zip "$dist/"
cd "$dist"
sha256sum tressik_*.deb Tressik-*-setup.exe Tressik-*-win64.zip >SHA256SUMS
ls -l tressik_*.deb Tressik-*-setup.exe Tressik-*-win64.zip
