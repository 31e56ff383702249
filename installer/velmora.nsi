; Velmora's installer for one user: no administrator rights, everything under
; the user's own folders and HKCU. Made by scripts/release.sh:
;   makensis -DVERSION=x.y.z -DSOURCE=folder -DOUTFILE=file -DICON=file -DREADME=file -DLICENSE=file
;            -DHOME_URL=address [-DSIGN=command] velmora.nsi
; With SIGN, the command signs the uninstaller before it is packed and then the
; installer itself; it is given the file and a description.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
; The same files make the same installer, whenever they were built.
SetDateSave off

!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
!define DESKTOP_KEY "Control Panel\Desktop"
!define OWN_KEY "Software\Velmora"
!define PUBLISHER "The Velmora developers"

Name "Velmora ${VERSION}"
Caption "Velmora ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velmora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Velmora screen saver setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}. MIT License, see LICENSE.txt."

!ifdef SIGN
  !uninstfinalize '${SIGN} "%1" "Velmora ${VERSION} uninstaller"' = 0
  !finalize '${SIGN} "%1" "Velmora ${VERSION} setup"' = 0
!endif

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Velmora"
  SetOutPath "$INSTDIR"
  File "${SOURCE}\Velmora.scr"
  File "${SOURCE}\Velmora.dll"
  File "/oname=Read me.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Remember the screen saver chosen before, once: an update leaves the remembered one.
  GetFullPathName /SHORT $1 "$INSTDIR\Velmora.scr"
  ReadRegStr $0 HKCU "${OWN_KEY}" "Installed"
  StrCmp $0 "1" chosen
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    IfErrors 0 hadOne
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaverAbsent" "1"
      Goto remembered
    hadOne:
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaver" $0
    remembered:
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaveActive" $0
    WriteRegStr HKCU "${OWN_KEY}" "Installed" "1"
  chosen:
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"

  CreateShortcut "$SMPROGRAMS\Velmora settings.lnk" "$INSTDIR\Velmora.scr" "/c" "$INSTDIR\Velmora.scr" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.scr,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $2 $3
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; Give back the screen saver chosen before, unless the user has chosen another since
  ; (first: the short name is found only while the file is there).
  GetFullPathName /SHORT $1 "$INSTDIR\Velmora.scr"
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  StrCmp $0 $1 0 restored
    ReadRegStr $0 HKCU "${OWN_KEY}" "PreviousScreenSaverAbsent"
    StrCmp $0 "1" 0 hadPrevious
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      Goto previousDone
    hadPrevious:
      ReadRegStr $0 HKCU "${OWN_KEY}" "PreviousScreenSaver"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
    previousDone:
    ReadRegStr $0 HKCU "${OWN_KEY}" "PreviousScreenSaveActive"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $0
  restored:
  Delete "$INSTDIR\Velmora.scr"
  Delete "$INSTDIR\Velmora.dll"
  Delete "$INSTDIR\Read me.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Velmora.ini"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The snapshot the saver keeps in the user's folder where it cannot write C:\.
  Delete "$LOCALAPPDATA\Velmora\Velmora.bmp"
  Delete "$LOCALAPPDATA\Velmora\Velmora.bmp.new"
  RMDir "$LOCALAPPDATA\Velmora"
  Delete "$SMPROGRAMS\Velmora settings.lnk"

  DeleteRegKey HKCU "${OWN_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
