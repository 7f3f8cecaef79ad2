; What the installer and the uninstaller of Tressik share: where the program
; and its registry entries are, and the wait while it runs.

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tressik"
!define CLASSES "Software\Classes"
!define VERB_TEXT "List extensions with Tressik"

Unicode true
; 64-bit programs for a 64-bit one. The default 32-bit ones do not run under
; a Wine without 32-bit support (Debian's wine64 alone): they do nothing and
; exit with 0.
Target amd64-unicode
SetCompressor /SOLID lzma
; File times would make every build's bytes differ; Tressik needs none.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Tressik"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!include LogicLib.nsh

; A running Tressik.exe cannot be replaced or removed: Windows refuses to
; open a running program's file for writing. Until it is closed, the user is
; told so and may try again or cancel; a silent run cancels, with exit code 2
; and nothing changed.
Function WaitWhileRunning
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\Tressik.exe"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $0 "$INSTDIR\Tressik.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tressik is running.$\r$\n$\r$\nClose it (click OK in its box), then click Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd
