; The uninstaller of Tressik, Uninstall.exe in the program's folder. Built by
; cmake/packaging.cmake, which defines VERSION, PUBLISHER, ICON and OUTFILE;
; the installer carries it as a file.
;
; It is a program of its own rather than the uninstaller that the installer
; could write: that one copies itself to %TEMP% and runs the copy, so that
; its exit code is lost (a silent uninstall while Tressik runs would say 0)
; and the copy can only be removed by a delete at the next restart, which
; only an administrator may ask for. This one runs where it lies, and once
; it has ended a hidden command removes it and the folder, if empty.
;
; Only the files and entries the installer made are removed, one by one,
; and a folder only once it is empty: the user may have chosen a folder that
; holds files of their own.

!include "${__FILEDIR__}/tressik_common.nsh"
!include MUI2.nsh

VIAddVersionKey /LANG=1033 "FileDescription" "Tressik ${VERSION} uninstaller"

Name "Tressik"
Caption "Tressik Uninstall"
OutFile "${OUTFILE}"
BrandingText "Tressik ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_WELCOMEPAGE_TITLE "Uninstall Tressik"
!define MUI_WELCOMEPAGE_TEXT "Tressik will be removed from $INSTDIR: the program, its shortcuts, its context menu entries and its Apps entry.$\r$\n$\r$\nClick Uninstall to go on."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  StrCpy $INSTDIR $EXEDIR
FunctionEnd

Function WelcomeShow
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:Uninstall"
FunctionEnd

; Not named "Uninstall", which would make it an uninstaller's section.
Section "-Remove"
  Call WaitWhileRunning
  Delete "$SMPROGRAMS\Tressik.lnk"
  Delete "$SENDTO\Tressik.lnk"
  Delete "$DESKTOP\Tressik.lnk"
  DeleteRegKey HKCU "${CLASSES}\Directory\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\Drive\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\*\shell\Tressik"
  DeleteRegKey HKCU "${CLASSES}\Directory\Background\shell\Tressik"
  Delete "$INSTDIR\Tressik.exe"
  Delete "$INSTDIR\LICENSE.txt"
  ; %LOCALAPPDATA%\Programs belongs to every per-user program: it stays.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Call RemoveSelfOnceEnded
SectionEnd

; A hidden command interpreter, started in %TEMP% so that it holds nothing
; of the folder, removes Uninstall.exe once this program has ended, and then
; the folder if nothing else is in it: it tries once a second for a minute.
Function RemoveSelfOnceEnded
  SetOutPath "$TEMP"
  ExecShell "open" "$SYSDIR\cmd.exe" \
    '/d /q /c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & del /f /q "$INSTDIR\Uninstall.exe" 2>nul & if not exist "$INSTDIR\Uninstall.exe" (rd "$INSTDIR" 2>nul & exit))' \
    SW_HIDE
FunctionEnd
