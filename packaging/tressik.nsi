; The Windows installer of Tressik. Built by cmake/packaging.cmake, which
; defines VERSION, PUBLISHER, PROGRAM (Tressik.exe), UNINSTALLER (built from
; uninstall.nsi), LICENSE (LICENSE.txt with CRLF line ends), ICON and
; OUTFILE.
;
; It installs for the current user only, so it needs no administrator rights:
; the program in %LOCALAPPDATA%\Programs\Tressik, shortcuts in the Start menu,
; the Send To menu and (a component, on by default) on the desktop, since the
; icon is what files are dropped on, an entry in Explorer's context menu of a
; folder, a file, a drive and a folder's background, and an uninstaller
; listed under Apps.

!include "${__FILEDIR__}/tressik_common.nsh"
!include MUI2.nsh
!include FileFunc.nsh

!define SHORTCUT_COMMENT "List the file extensions among dropped files and folders"

Name "Tressik"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tressik"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tressik ${VERSION}"

VIAddVersionKey /LANG=1033 "FileDescription" "Tressik ${VERSION} setup"

!define MUI_ICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_TEXT "Tressik is installed.$\r$\n$\r$\nDrop files and folders on the Tressik icon on your desktop, or select them in Explorer and choose Send to > Tressik: the list of their file extensions is put on the clipboard and shown."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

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
  File "/oname=Uninstall.exe" "${UNINSTALLER}"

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

