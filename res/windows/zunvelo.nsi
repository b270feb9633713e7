; The Windows installer: zunvelo.exe, zunvelo-cli.exe, the dictionary and the licences
; into Program Files, a Start menu entry, and an uninstaller listed among the installed
; programs. tools/windows/package.sh passes VERSION, OUTFILE and the two lists of files:
; FILES (what is installed) and REMOVALS (what the uninstaller removes: those files only,
; never the whole folder, which the user may have chosen to share with others).
; A 64-bit installer, as the programs are: it writes the 64-bit registry view and
; Program Files without redirection, and Windows refuses it where they could not run.
Target amd64-unicode
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zunvelo"

Name "Zunvelo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zunvelo"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!insertmacro MUI_PAGE_LICENSE "${__FILEDIR__}\licences.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

Section
  SetShellVarContext all
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Zunvelo.lnk" "$INSTDIR\zunvelo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zunvelo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zunvelo developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zunvelo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings under HKEY_CURRENT_USER\Software\zunvelo are the user's and stay.
Section "Uninstall"
  SetShellVarContext all
  !include "${REMOVALS}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Zunvelo.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
