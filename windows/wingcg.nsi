; SPDX-License-Identifier: MIT
; The Windows setup: a 64-bit installer that installs wingcg for the current user alone, with no
; administrator rights, adds a Start-menu shortcut and an entry in the installed programs, and
; an uninstaller that takes all three away again. /S installs or uninstalls silently.
; windows/CMakeLists.txt runs it with VERSION (the project's), WINDOWS_VERSION (the same in four
; numbers), STAGE (the folder with wingcg.exe, LICENSE.txt and README.txt), OUTFILE and ICON (the
; program's icon) defined.
;
; Neither the setup nor the uninstaller reports success for work it did not do: each stops with a
; message (none with /S) and exit code 2 when wingcg.exe runs from the install folder, when the
; folder cannot be made or a file, the shortcut or the entry cannot be written. A setup that fails
; leaves no entry and no shortcut; an update that fails keeps the entry of the installation there.
; Both touch only the files the setup writes: a folder that holds anything else (a /D= folder the
; user already uses) gets a wingcg folder of its own inside it.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | WINDOWS_VERSION | STAGE | OUTFILE | ICON
  !error "define VERSION, WINDOWS_VERSION, STAGE, OUTFILE and ICON"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\wingcg"
!define PUBLISHER "The wingcg authors"

Name "wingcg"
OutFile "${OUTFILE}"
; Per-user programs live here since Windows 7; the folder needs no elevation.
InstallDir "$LOCALAPPDATA\Programs\wingcg"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${WINDOWS_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "wingcg"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "wingcg ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 The wingcg authors, MIT licence"

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\wingcg.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the fallback; the other is chosen on a Chinese Windows.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString Running ${LANG_ENGLISH} "wingcg is running from $INSTDIR. Close it, then choose Retry."
LangString Running ${LANG_SIMPCHINESE} "wingcg 正在从 $INSTDIR 运行。请先关闭它，然后选择“重试”。"
LangString FolderTaken ${LANG_ENGLISH} "$INSTDIR already holds other files. Choose another folder."
LangString FolderTaken ${LANG_SIMPCHINESE} "$INSTDIR 中已有其他文件。请选择其他文件夹。"
LangString FolderFailed ${LANG_ENGLISH} "The folder $INSTDIR could not be made."
LangString FolderFailed ${LANG_SIMPCHINESE} "无法创建文件夹 $INSTDIR。"
LangString WriteFailed ${LANG_ENGLISH} "wingcg could not be installed: a file could not be written."
LangString WriteFailed ${LANG_SIMPCHINESE} "无法安装 wingcg：有文件无法写入。"

; The files the setup writes into the install folder, and so the only ones the uninstaller
; removes there: each name is given to the macro named.
!macro InstalledFiles macro
  !insertmacro ${macro} "wingcg.exe"
  !insertmacro ${macro} "LICENSE.txt"
  !insertmacro ${macro} "README.txt"
  !insertmacro ${macro} "uninstall.exe"
!macroend
!macro DeleteInstalled name
  Delete "$INSTDIR\${name}"
!macroend
; Adds the file's size in bytes to $0.
!macro AddSize name
  FileOpen $1 "$INSTDIR\${name}" r
  FileSeek $1 0 END $2
  FileClose $1
  IntOp $0 $0 + $2
!macroend

; Stops with exit code 2 and the message given, shown in a box unless silent.
!macro Stop message
  SetErrorLevel 2
  Abort "${message}"
!macroend
!macro Fail message
  MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
  !insertmacro Stop "${message}"
!macroend

; Waits until wingcg.exe in $INSTDIR can be opened for writing, which Windows refuses while the
; program runs from it; asks the user to close it, and stops when they cancel (at once with /S).
!macro WaitUntilClosedFunction prefix
  Function ${prefix}WaitUntilClosed
    ${Do}
      ${IfNot} ${FileExists} "$INSTDIR\wingcg.exe"
        Return
      ${EndIf}
      ClearErrors
      FileOpen $0 "$INSTDIR\wingcg.exe" a
      ${IfNot} ${Errors}
        FileClose $0
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDCANCEL IDRETRY retry
      !insertmacro Stop "$(Running)"
      retry:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro WaitUntilClosedFunction ""
!insertmacro WaitUntilClosedFunction "un."

Var Fresh ; 1 while this run may remove what it wrote on failure: the folder held no installation
Var Made ; 1 when this run made the install folder

; What $INSTDIR is, in $R0: "none" (no such folder), "empty", "installed" (the installation the
; entry names) or "other" (a folder that holds anything else).
Function FolderState
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R0 "none"
    Return
  ${EndIf}
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    StrCpy $R0 "installed"
    Return
  ${EndIf}
  FindFirst $0 $1 "$INSTDIR\*.*"
  ${Do}
    ${If} $1 != "."
    ${AndIf} $1 != ".."
      ${ExitDo}
    ${EndIf}
    FindNext $0 $1
  ${Loop}
  FindClose $0
  ${If} $1 == ""
    StrCpy $R0 "empty"
  ${Else}
    StrCpy $R0 "other"
  ${EndIf}
FunctionEnd

; Settles the install folder: the one chosen, unless it holds other files, when wingcg goes into
; a folder of its own inside it; stops when that one holds other files too.
Function ChooseFolder
  StrCpy $0 $INSTDIR "" -1
  StrLen $1 $INSTDIR
  ${If} $0 == "\"
  ${AndIf} $1 > 3
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  Call FolderState
  ${If} $R0 == "other"
    StrCpy $INSTDIR "$INSTDIR\wingcg"
    Call FolderState
    ${If} $R0 == "other"
      !insertmacro Fail "$(FolderTaken)"
    ${EndIf}
  ${EndIf}
  ${If} $R0 == "installed"
    StrCpy $Fresh 0
  ${Else}
    StrCpy $Fresh 1
  ${EndIf}
  ${If} $R0 == "none"
    StrCpy $Made 1
  ${Else}
    StrCpy $Made 0
  ${EndIf}
FunctionEnd

Section "wingcg"
  ; Nothing is written before the folder is settled and the program is closed.
  StrCpy $Fresh 0
  Call ChooseFolder
  Call WaitUntilClosed

  ClearErrors
  SetOutPath "$INSTDIR"
  ${If} ${Errors}
    !insertmacro Fail "$(FolderFailed)"
  ${EndIf}
  ; A file that cannot be written sets the error flag (with /S, or when the user chooses Ignore)
  ; or stops the setup at once (Abort); either way the setup fails.
  File "${STAGE}\wingcg.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\wingcg.lnk" "$INSTDIR\wingcg.exe"
  ${If} ${Errors}
    !insertmacro Fail "$(WriteFailed)"
  ${EndIf}

  ; The entry last: it exists only for a complete installation.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "wingcg"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\wingcg.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; _?= starts the uninstaller in the folder, where un.onInit can still fail with an exit code
  ; before it hands over to a copy of itself that can remove the folder.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
      '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The installed files' size in KiB, rounded up, as the installed programs list shows it.
  StrCpy $0 0
  !insertmacro InstalledFiles AddSize
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  ${If} ${Errors}
    !insertmacro Fail "$(WriteFailed)"
  ${EndIf}
SectionEnd

; A failed first installation takes back what it wrote; a failed update leaves the installation
; it found, with its entry, for its uninstaller to remove.
Function .onInstFailed
  ${If} $Fresh == 1
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$SMPROGRAMS\wingcg.lnk"
    !insertmacro InstalledFiles DeleteInstalled
    ${If} $Made == 1
      SetOutPath "$TEMP" ; a process's current folder cannot be removed
      RMDir "$INSTDIR"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The entry starts the uninstaller in the install folder (with _?=). There it only checks that
; the program is closed, so that a running program fails the command itself, and starts itself
; again without _?=, which hands over to a copy in the temporary folder that does the work and
; can remove the folder with the uninstaller in it. A caller that passes _?= to wait for the
; uninstaller therefore waits only for this check.
Function un.onInit
  Call un.WaitUntilClosed
  ${If} $EXEDIR == $INSTDIR
    SetOutPath "$TEMP"
    ClearErrors
    Exec $CMDLINE
    ${If} ${Errors}
      SetErrorLevel 2
    ${Else}
      SetErrorLevel 0
    ${EndIf}
    Quit
  ${EndIf}
FunctionEnd

; Removes only what the setup put there: a folder the user also keeps other files in stays.
; Nothing is removed while the program runs.
Section "Uninstall"
  Call un.WaitUntilClosed
  ClearErrors
  Delete "$INSTDIR\wingcg.exe"
  ${If} ${Errors}
    !insertmacro Fail "$(Running)"
  ${EndIf}
  !insertmacro InstalledFiles DeleteInstalled
  ; The uninstaller this copy was started from may take a moment to end and free its file.
  ${For} $0 1 50
    ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      ${Break}
    ${EndIf}
    Sleep 100
    Delete "$INSTDIR\uninstall.exe"
  ${Next}
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\wingcg.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
