#!/usr/bin/env bash
# Tressik.exe must run on a bare Windows and look like a Windows program: a
# GUI program that imports nothing but the system's own DLLs, and carries an
# icon in every size Windows shows, version information and a valid manifest.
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
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *) fail "imports a DLL that Windows does not provide: $dll" ;;
  esac
done

# DLLs that load later come from System32 only: the program asks for it by
# name, since Windows 7 has the call only with an update.
grep -qa SetDefaultDllDirectories "$exe" ||
  fail "the program does not restrict where DLLs are loaded from"

resources=$("$windres" -J coff -O rc -i "$exe")
for resource in RT_GROUP_ICON VERSIONINFO RT_MANIFEST '"OriginalFilename", "Tressik.exe"' \
  '"LegalCopyright", "Copyright (c) 2026 The Tressik developers"' \
  '"CompanyName", "The Tressik developers"'; do
  grep -qF -- "$resource" <<<"$resources" || fail "no $resource among the resources"
done

# The icon's sizes: the small icon at 100 %, 125 % and 150 %, and the larger
# ones. A width of 0 stands for 256.
sizes=$(sed -n '/RT_GROUP_ICON/,/^END/s/^ *"\\\([0-7]\{3\}\).*Element no.*/\1/p' <<<"$resources" |
  while read -r octal; do width=$((8#$octal)); echo $((width == 0 ? 256 : width)); done |
  sort -n | tr '\n' ' ')
[ "$sizes" = "16 20 24 32 48 256 " ] || fail "icon sizes [$sizes], want 16 20 24 32 48 256"

# The manifest as the program carries it: well-formed, and holding each
# setting in the namespace Windows looks for it in.
manifest=$(sed -n '/RT_MANIFEST/,/^END/s/^ *"\(.*\)"$/\1/p' <<<"$resources" | sed 's/""/"/g' |
  tr -d '\n' | sed 's/\\n/\n/g')
xmllint --noout - <<<"$manifest" || fail "the manifest is not well-formed XML"
holds() { # XPATH: true when the manifest holds what it selects
  [ "$(xmllint --xpath "boolean($1)" - <<<"$manifest" 2>/dev/null)" = true ] ||
    fail "the manifest lacks $1"
}
setting() { # NAME NAMESPACE VALUE
  holds "//*[local-name()='$1' and namespace-uri()='$2' and normalize-space()='$3']"
}
settings=http://schemas.microsoft.com/SMI
setting activeCodePage "$settings/2019/WindowsSettings" UTF-8
setting longPathAware "$settings/2016/WindowsSettings" true
setting dpiAware "$settings/2005/WindowsSettings" true/pm
setting dpiAwareness "$settings/2016/WindowsSettings" "PerMonitorV2, PerMonitor"
holds "//*[local-name()='requestedExecutionLevel' and @level='asInvoker']"
holds "//*[local-name()='assemblyIdentity' and @name='Microsoft.Windows.Common-Controls']"
holds "count(//*[local-name()='supportedOS']) = 4"
echo "imports: ${dlls//$'\n'/ }"
exit "$status"
