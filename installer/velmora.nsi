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
; Sharp pages at every display scale.
ManifestDPIAware true

!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
!define DESKTOP_KEY "Control Panel\Desktop"
!define OWN_KEY "Software\Velmora"
!define PUBLISHER "The Velmora developers"
; What the uninstall entry names, our own program, starts the real uninstaller,
; kept beside it under this name, and waits for it (uninstall/main.cpp).
!define LAUNCHER "Uninstall.exe"
!define UNINSTALLER "Velmora-uninstaller.exe"
; The folders it makes in %TEMP% to run this uninstaller from, named so
; (uninstall/uninstaller_command.h).
!define PRIVATE_FOLDER_PREFIX "Velmora-uninstall-"
; The uninstaller's exit codes when it refuses, having changed nothing
; (with 1 when cancelled and 2 when a file is in use; Uninstall.exe passes
; each on): the folder is not Velmora's install; not started by Uninstall.exe.
!define OTHER_FOLDER 4
!define NOT_FROM_LAUNCHER 6
; Win32 values the System plug-in calls take.
!define SPI_SETSCREENSAVEACTIVE 0x0011
!define SPIF_UPDATE_AND_SEND 0x3  ; SPIF_UPDATEINIFILE | SPIF_SENDCHANGE: write, then broadcast WM_SETTINGCHANGE
!define GENERIC_WRITE_AND_DELETE 0x40010000
!define FILE_READ_ATTRIBUTES 0x80
!define FILE_SHARE_ALL 0x7  ; read, write and delete
!define OPEN_EXISTING 3
!define FILE_FLAG_BACKUP_SEMANTICS 0x02000000  ; a folder opened
!define FILE_ATTRIBUTE_DIRECTORY 0x10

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

; The folder of the version installed before, if any.
Var installedDir

; Sets VAR to 1 when the chosen screen saver is the Velmora.scr in FOLDER, else 0.
; The value may be the long or the short form of the path; both are compared
; in their short form, which exists only while the file is there.
!macro IsChosenSaver VAR FOLDER
  StrCpy ${VAR} 0
  ReadRegStr $R0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $R1 "${FOLDER}\Velmora.scr"
  ${If} $R0 != ""
  ${AndIf} $R1 != ""
    GetFullPathName /SHORT $R2 $R0
    ${If} $R2 == $R1
      StrCpy ${VAR} 1
    ${EndIf}
  ${EndIf}
!macroend

; Tells Windows that the screen-saver values have changed, so that they hold at
; once, not after the next sign-in. The call also writes ScreenSaveActive; a
; value that was absent is made absent again.
!macro TellWindows
  ClearErrors
  ReadRegStr $R0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
  StrCpy $R2 0
  ${If} ${Errors}
    StrCpy $R2 1  ; absent
  ${EndIf}
  StrCpy $R1 0
  ${If} $R0 == "1"
    StrCpy $R1 1
  ${EndIf}
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i R1, p 0, i ${SPIF_UPDATE_AND_SEND})'
  ${If} $R2 == 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
  ${ElseIf} $R0 != "1"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $R0
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext current
  ; An upgrade goes where the installed version is, whatever /D= says, so
  ; that there is one copy, one entry and one shortcut, and the user's
  ; settings stay beside the programs; /D= decides a first install.
  ReadRegStr $installedDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $installedDir != ""
  ${AndIf} ${FileExists} "$installedDir\Velmora.scr"
    StrCpy $INSTDIR $installedDir
  ${EndIf}
FunctionEnd

; The identity of the folder on the stack, in its place: its volume's serial
; number and its number on that volume, the same however the folder is
; written (case, a final "\", short names, "..", a link to it); "" where it
; names no folder that can be opened.
Function un.FolderIdentity
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  System::Call 'kernel32::CreateFileW(w r0, i ${FILE_READ_ATTRIBUTES}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i ${FILE_FLAG_BACKUP_SEMANTICS}, p 0) p .r1'
  StrCpy $0 ""
  ${If} $1 != -1
    System::Alloc 52  ; BY_HANDLE_FILE_INFORMATION
    Pop $2
    System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i .r3'
    ${If} $3 <> 0
      ; Its attributes, three times, the volume, the size, the links and the number.
      System::Call '*$2(i .r3, i, i, i, i, i, i, i .r4, i, i, i, i .r5, i .r6)'
      IntOp $3 $3 & ${FILE_ATTRIBUTE_DIRECTORY}
      ${If} $3 <> 0
        StrCpy $0 "$4:$5:$6"
      ${EndIf}
    ${EndIf}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

!macro FolderIdentity VAR FOLDER
  Push "${FOLDER}"
  Call un.FolderIdentity
  Pop ${VAR}
!macroend

Function un.onInit
  SetShellVarContext current

  ; Only Uninstall.exe runs this uninstaller, from a folder it has made in
  ; %TEMP%, and waits for it, so that its exit code says whether Velmora is
  ; gone. Started by hand, the stub it is built on copies it to
  ; %TEMP%\~nsu*.tmp and ends with 0 at once, before this script runs, and
  ; the removal would go on after; run in place ("_?="), it could not remove
  ; its own file. Either way it refuses.
  ${GetParent} $EXEDIR $0
  ${GetFileName} $EXEDIR $1
  StrLen $2 "${PRIVATE_FOLDER_PREFIX}"
  StrCpy $1 $1 $2
  !insertmacro FolderIdentity $0 $0
  !insertmacro FolderIdentity $2 $TEMP
  ${If} $1 S!= "${PRIVATE_FOLDER_PREFIX}"
  ${OrIf} $0 == ""
  ${OrIf} $0 != $2
    MessageBox MB_OK|MB_ICONINFORMATION \
      "To remove Velmora, run Uninstall.exe in its folder, or choose Velmora in Settings > Apps and then Uninstall." \
      /SD IDOK
    SetErrorLevel ${NOT_FROM_LAUNCHER}
    Quit
  ${EndIf}

  ; It removes the folder that the uninstall entry names as Velmora's
  ; install; only where the entry names none that holds Velmora (it is gone,
  ; or the folder was moved), the one it is given, Uninstall.exe's own.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Velmora.scr"
    !insertmacro FolderIdentity $1 $0
    !insertmacro FolderIdentity $2 $INSTDIR
    ${If} $2 == ""
    ${OrIf} $2 != $1
      MessageBox MB_OK|MB_ICONEXCLAMATION \
        "$INSTDIR is not the folder Velmora is installed in ($0), so nothing was removed." \
        /SD IDOK
      SetErrorLevel ${OTHER_FOLDER}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Velmora"
  ; Decided before the files are replaced: whether the installed copy is the chosen saver.
  StrCpy $0 0
  ReadRegStr $1 HKCU "${OWN_KEY}" "Installed"
  ${If} $1 == "1"
    StrCpy $2 0
    ${If} $installedDir != ""
      !insertmacro IsChosenSaver $2 $installedDir
    ${EndIf}
    ${If} $2 == 0
      !insertmacro IsChosenSaver $2 $INSTDIR
    ${EndIf}
    ; An upgrade keeps the user's choice: it follows Velmora only where Velmora is chosen.
    StrCpy $0 $2
  ${Else}
    ; A first install remembers each value as it was, absent ones as absent.
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} ${Errors}
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaverAbsent" "1"
    ${Else}
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaver" $1
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} ${Errors}
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaveActiveAbsent" "1"
    ${Else}
      WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaveActive" $1
    ${EndIf}
    WriteRegStr HKCU "${OWN_KEY}" "Installed" "1"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
    StrCpy $0 1
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${SOURCE}\Velmora.scr"
  File "${SOURCE}\Velmora.dll"
  File "/oname=Read me.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  ; Over an earlier release's Uninstall.exe, which was the real uninstaller.
  File "${SOURCE}\${LAUNCHER}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ${If} $0 == 1
    GetFullPathName /SHORT $1 "$INSTDIR\Velmora.scr"
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
    !insertmacro TellWindows
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\Velmora settings.lnk" "$INSTDIR\Velmora.scr" "/c" "$INSTDIR\Velmora.scr" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.scr,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${LAUNCHER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${LAUNCHER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $2 $3
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Sets $R1 to NAME when another program holds that file of ours open (a
; running saver, its settings dialog, an editor), unless $R1 names one already:
; a file that can be opened for deleting, shared with nobody, is free.
!macro FindFileInUse NAME
  ${If} $R1 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    StrCpy $R3 "$INSTDIR\${NAME}"
    System::Call 'kernel32::CreateFileW(w R3, i ${GENERIC_WRITE_AND_DELETE}, i 0, p 0, i ${OPEN_EXISTING}, i 0, p 0) p .R4'
    ${If} $R4 = -1
      StrCpy $R1 "${NAME}"
    ${Else}
      System::Call 'kernel32::CloseHandle(p R4)'
    ${EndIf}
  ${EndIf}
!macroend

Function un.FileInUse
  StrCpy $R1 ""
  !insertmacro FindFileInUse "Velmora.scr"
  !insertmacro FindFileInUse "Velmora.dll"
  !insertmacro FindFileInUse "Velmora.ini"
  !insertmacro FindFileInUse "Read me.txt"
  !insertmacro FindFileInUse "LICENSE.txt"
FunctionEnd

; Takes Uninstall.exe out of the folder, so that the folder can go while it
; still runs, waiting for this uninstaller: a running program's file cannot be
; deleted, and moved only by a rename on its own volume. One that no program
; runs is deleted. A running one is renamed into this uninstaller's folder,
; the launcher's private one in the temporary folder, where that lies on the
; same volume: never copied there, which would leave it where it is all the
; same. Else it stays, and Uninstall.exe has a copy of itself remove it and
; the folder once it has ended (uninstall/removal.h).
Function un.MoveLauncherAway
  ${If} ${FileExists} "$INSTDIR\${LAUNCHER}"
    ClearErrors
    Delete "$INSTDIR\${LAUNCHER}"
    ${If} ${Errors}
    ${AndIf} $EXEDIR != $INSTDIR
      System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${LAUNCHER}", w "$EXEDIR\${LAUNCHER}", i 0) i .R0'
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Nothing is removed while a file is in use: the install stays whole, to be
  ; removed later, rather than half of it without an entry to remove the rest.
  retry:
  Call un.FileInUse
  ${If} $R1 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$R1 is in use by another program, so Velmora cannot be removed.$\r$\n$\r$\nClose the screen saver, its settings or the program that holds the file, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort "Velmora was not removed: $R1 is in use."
  ${EndIf}

  ; Give back the screen saver chosen before, unless the user has chosen another since
  ; (first: the short name is found only while the file is there).
  !insertmacro IsChosenSaver $0 $INSTDIR

  ; Only now that the uninstall goes ahead: one that stopped above leaves
  ; Uninstall.exe in place, to be run again.
  Call un.MoveLauncherAway
  Delete "$INSTDIR\Velmora.scr"
  Delete "$INSTDIR\Velmora.dll"
  Delete "$INSTDIR\Read me.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Velmora.ini"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir /REBOOTOK "$INSTDIR"
  ; What the programs keep in the user's own folder: a snapshot left by a run
  ; that was killed, the log of failed steps and the crash reports.
  Delete "$LOCALAPPDATA\Velmora\Velmora.bmp"
  Delete "$LOCALAPPDATA\Velmora\Velmora.bmp.new"
  Delete "$LOCALAPPDATA\Velmora\Velmora.log"
  Delete "$LOCALAPPDATA\Velmora\Velmora.old.log"
  Delete "$LOCALAPPDATA\Velmora\crashes\*.dmp"
  RMDir "$LOCALAPPDATA\Velmora\crashes"
  RMDir "$LOCALAPPDATA\Velmora"
  Delete "$SMPROGRAMS\Velmora settings.lnk"

  ; Each value as it was before the first install: one that was absent is deleted, not written empty.
  ${If} $0 == 1
    ReadRegStr $1 HKCU "${OWN_KEY}" "PreviousScreenSaverAbsent"
    ${If} $1 == "1"
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
      ReadRegStr $1 HKCU "${OWN_KEY}" "PreviousScreenSaver"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
    ${EndIf}
    ; Installs before this one wrote an absent value as an empty one.
    ReadRegStr $1 HKCU "${OWN_KEY}" "PreviousScreenSaveActiveAbsent"
    ReadRegStr $2 HKCU "${OWN_KEY}" "PreviousScreenSaveActive"
    ${If} $1 == "1"
    ${OrIf} $2 == ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $2
    ${EndIf}
    !insertmacro TellWindows
  ${EndIf}

  DeleteRegKey HKCU "${OWN_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
