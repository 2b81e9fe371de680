; SPDX-License-Identifier: MIT
; The Windows setup: a 64-bit installer that installs wingcg for the current user alone, with no
; administrator rights, adds a Start-menu shortcut and an entry in the installed programs, and
; an uninstaller that takes all three away again. /S installs or uninstalls silently.
; windows/CMakeLists.txt runs it with VERSION (the project's), WINDOWS_VERSION (the same in four
; numbers), STAGE (the folder with wingcg.exe, LICENSE.txt and README.txt), OUTFILE and ICON (the
; program's icon) defined.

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
!include "FileFunc.nsh"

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

Section "wingcg"
  SetOutPath "$INSTDIR"
  File "${STAGE}\wingcg.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\wingcg.lnk" "$INSTDIR\wingcg.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "wingcg"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\wingcg.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the installed programs list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes only what setup put there, so a folder the user chose that holds other files stays.
Section "Uninstall"
  Delete "$INSTDIR\wingcg.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\wingcg.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
