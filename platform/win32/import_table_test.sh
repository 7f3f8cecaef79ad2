#!/usr/bin/env bash
# Tressik.exe must run on a bare Windows: a GUI program that imports nothing
# but the system's own DLLs. Usage: import_table_test.sh OBJDUMP EXE
set -euo pipefail
headers=$("$1" -p "$2")
status=0
if ! grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]+\(Windows GUI\)' <<<"$headers"; then
  echo "not a Windows GUI program:" >&2
  grep '^Subsystem' <<<"$headers" >&2 || true
  status=1
fi
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || { echo "no imports found" >&2; status=1; }
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *) echo "imports a DLL that Windows does not provide: $dll" >&2; status=1 ;;
  esac
done
echo "imports:" $dlls
exit $status
