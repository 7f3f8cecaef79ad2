#!/usr/bin/env bash
# Tressik.exe must run on a bare Windows and look like a Windows program: a
# GUI program that imports nothing but the system's own DLLs, and carries an
# icon, version information and a manifest.
# Usage: program_file_test.sh OBJDUMP WINDRES EXE
set -euo pipefail
objdump=$1 windres=$2 exe=$3
status=0
fail() {
  echo "$*" >&2
  status=1
}

headers=$("$objdump" -p "$exe")
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
  fail "not a Windows GUI program: $(grep '^Subsystem' <<<"$headers" || true)"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || fail "no imports found"
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *) fail "imports a DLL that Windows does not provide: $dll" ;;
  esac
done

resources=$("$windres" -J coff -O rc -i "$exe")
for resource in RT_GROUP_ICON VERSIONINFO RT_MANIFEST requestedExecutionLevel \
  Microsoft.Windows.Common-Controls dpiAware '"OriginalFilename", "Tressik.exe"'; do
  grep -q -- "$resource" <<<"$resources" || fail "no $resource among the resources"
done
echo "imports: ${dlls//$'\n'/ }"
exit "$status"
