; The Windows installer of Tressik. Built by cmake/packaging.cmake, which
; defines VERSION, PUBLISHER, PROGRAM (Tressik.exe), LICENSE (LICENSE.txt with
; CRLF line ends), ICON and OUTFILE.
;
; It installs for the current user only, so it needs no administrator rights:
; the program in %LOCALAPPDATA%\Programs\Tressik, shortcuts in the Start menu,
; the Send To menu and (a component, on by default) on the desktop, since the
; icon is what files are dropped on, an entry in Explorer's context menu of a
; folder, a file, a drive and a folder's background, and an uninstaller
; listed under Apps.

Unicode true
; A 64-bit installer for a 64-bit program. The default 32-bit one does not
; run under a Wine without 32-bit support (Debian's wine64 alone): it does
; nothing and exits with 0.
Target amd64-unicode
SetCompressor /SOLID lzma
; File times would make every build's bytes differ; Tressik needs none.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tressik"
!define SHORTCUT_COMMENT "List the file extensions among dropped files and folders"
!define VERB_TEXT "List extensions with Tressik"
!define CLASSES "Software\Classes"

Name "Tressik"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tressik"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tressik ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Tressik"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Tressik ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_TEXT "Tressik is installed.$\r$\n$\r$\nDrop files and folders on the Tressik icon on your desktop, or select them in Explorer and choose Send to > Tressik: the list of their file extensions is put on the clipboard and shown."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; A running Tressik.exe cannot be replaced or removed: Windows refuses to
; open a running program's file for writing. Until it is closed, the user is
; told so and may try again or cancel; a silent run cancels, with exit code 2
; and nothing changed.
!macro WAIT_WHILE_RUNNING un
Function ${un}WaitWhileRunning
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
!macroend
!insertmacro WAIT_WHILE_RUNNING ""
!insertmacro WAIT_WHILE_RUNNING "un."

; The context menu's entry for one kind of item, the current user's only.
; Explorer runs a verb once for each item selected, so the entry shows for a
; single item; several go through Send To, which gets them all at once.
!macro ADD_VERB CLASS ITEM
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\Tressik" "" "${VERB_TEXT}"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\Tressik" "Icon" "$INSTDIR\Tressik.exe,0"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\Tressik" "MultiSelectModel" "Single"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\Tressik\command" "" '"$INSTDIR\Tressik.exe" "${ITEM}"'
!macroend

Section "Tressik" SectionProgram
  SectionIn RO
  Call WaitWhileRunning
  SetOutPath "$INSTDIR"
  File "/oname=Tressik.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Tressik.lnk" "$INSTDIR\Tressik.exe" "" \
    "$INSTDIR\Tressik.exe" 0 SW_SHOWNORMAL "" "${SHORTCUT_COMMENT}"
  CreateShortcut "$SENDTO\Tressik.lnk" "$INSTDIR\Tressik.exe" "" \
    "$INSTDIR\Tressik.exe" 0 SW_SHOWNORMAL "" "${SHORTCUT_COMMENT}"

  !insertmacro ADD_VERB "Directory" "%1"
  !insertmacro ADD_VERB "Drive" "%1"
  !insertmacro ADD_VERB "*" "%1"
  !insertmacro ADD_VERB "Directory\Background" "%V"  ; %V: the folder shown

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tressik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tressik.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Desktop shortcut" SectionDesktop
  CreateShortcut "$DESKTOP\Tressik.lnk" "$INSTDIR\Tressik.exe" "" \
    "$INSTDIR\Tressik.exe" 0 SW_SHOWNORMAL "" "${SHORTCUT_COMMENT}"
SectionEnd

; Last, once every file is in place: the size that Apps shows, in KiB.
Section "-EstimatedSize"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "Tressik.exe, with shortcuts in the Start menu and in Send To, and an entry in Explorer's context menu."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktop} "An icon on the desktop to drop files and folders on."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only the files the installer wrote are removed, one by one, and a folder
; only once it is empty: the user may have chosen a folder that holds files
; of their own.
Section "Uninstall"
  Call un.WaitWhileRunning
  Delete "$SMPROGRAMS\Tressik.lnk"
  Delete "$SENDTO\Tressik.lnk"
  Delete "$DESKTOP\Tressik.lnk"
  DeleteRegKey HKCU "${CLASSES}\Directory\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\Drive\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\*\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\Directory\Background\shell\Tressik"
  Delete "$INSTDIR\Tressik.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; %LOCALAPPDATA%\Programs belongs to every per-user program: it stays.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Call un.RemoveOwnCopyOnceEnded
SectionEnd

; The uninstaller runs from a copy of itself in a folder of its own under
; %TEMP%. Only an administrator may have a file deleted at the next restart,
; so a hidden command interpreter removes the folder once the copy has
; ended: it tries once a second for a minute. Nothing but that folder is
; ever removed, and only when it is the copy's own folder under %TEMP%.
Function un.RemoveOwnCopyOnceEnded
  ${GetParent} "$EXEDIR" $0
  ${If} $0 != $TEMP
  ${OrIf} $EXEDIR == $INSTDIR
    Return
  ${EndIf}
  ExecShell "open" "$SYSDIR\cmd.exe" \
    '/d /q /c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & rd /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)' \
    SW_HIDE
FunctionEnd
