#!/usr/bin/env bash
# Installs the Debian packages that a build or test needs, and only those
# that are missing. Usage: install-deps.sh GROUP...
set -euo pipefail

packages_of() {
  case "$1" in
    build) echo cmake g++ make ;;
    test) echo cmake g++ make libgtest-dev nlohmann-json3-dev util-linux strace zip fuse-zip ntfs-3g exfat-fuse exfatprogs \
      pkg-config libfuse3-dev fuse3 ;;
    format) echo clang-format git ;;
    bench) echo cmake g++ make hyperfine bfs fd-find time findutils mawk coreutils python3 ntfs-3g fusefat dosfstools ;;
    fuzz) echo cmake make clang libclang-rt-14-dev ;;
    desktop) echo libgtk-3-dev pkg-config ;;
    desktop-test) echo xvfb xdotool xclip sway wl-clipboard wtype weston util-linux dbus-daemon at-spi2-core python3-pyatspi ;;
    windows) echo cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb xdotool xclip libxml2-utils ntfs-3g ;;
    package) echo git dpkg-dev file binutils nsis zip ;;
    package-test) echo lintian desktop-file-utils liblnk-utils libglib2.0-bin man-db unzip xvfb xdotool xclip python3-gi gir1.2-nautilus-4.0 wine wine64 ;;
    *) echo "install-deps.sh: unknown group $1" >&2; exit 2 ;;
  esac
}

wanted=()
for group in "$@"; do
  for package in $(packages_of "$group"); do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || wanted+=("$package")
  done
done
[ ${#wanted[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${wanted[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${wanted[@]}"
