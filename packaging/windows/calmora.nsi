; Calmora's per-user installer for Windows (built by `make windows` with NSIS):
; no administrator, installed into the user's programs folder, with a
; Start-menu entry and an entry in the user's list of installed programs.
; makensis is given -DVERSION=... -DBUILD=<folder of calmora.exe> -DOUTFILE=...

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "WinMessages.nsh"

!define PRODUCT "Calmora"
!define IDENTIFIER "app.calmora.desktop"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
; The single-instance window of a running Calmora (message-only), which
; quits the application when it is closed.
!define INSTANCE_WINDOW_CLASS "Calmora.Instance"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" ""

!define MUI_FINISHPAGE_RUN "$INSTDIR\calmora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Your sessions, history and settings stay on this computer unless you tick the box."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SectionApp
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${BUILD}\calmora.exe"
  File "${BUILD}\WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\calmora.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\calmora.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Ends a running Calmora: it is known by its own single-instance window,
; asked to quit, and waited for (at most ten seconds). Nothing else is ended.
Function un.EndRunningCalmora
  StrCpy $1 0
  ${Do}
    FindWindow $0 "${INSTANCE_WINDOW_CLASS}" "" -3
    ${If} $0 == 0
      Return
    ${EndIf}
    ${If} $1 == 0
      DetailPrint "Ending the running ${PRODUCT}"
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    ${EndIf}
    Sleep 200
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 50
  MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is still running and did not end. Quit it from its tray icon, then uninstall again." /SD IDOK
  SetErrorLevel 1
  Quit
FunctionEnd

Function un.onInit
  SetShellVarContext current
  Call un.EndRunningCalmora
  ; A locked block must not be escaped by uninstalling: calmora.exe says
  ; whether one is in force (exit code 1), else tidies up its block.
  ClearErrors
  ExecWait '"$INSTDIR\calmora.exe" --uninstall-check' $0
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} could not check whether a locked block is in force, so it stays installed." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  ${If} $0 == 1
    MessageBox MB_OK|MB_ICONSTOP "A locked focus block is in force. ${PRODUCT} can be uninstalled once it has ended." /SD IDOK
    SetErrorLevel 1
    Quit
  ${ElseIf} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} could not check whether a locked block is in force (exit code $0), so it stays installed." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
FunctionEnd

Section "un.${PRODUCT}" SectionUninstallApp
  SectionIn RO
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\calmora.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Off unless ticked: the user's data (the database, the block and sync
; state) and the web view's profile.
Section /o "un.Remove my sessions, history and settings" SectionUninstallData
  RMDir /r "$APPDATA\${IDENTIFIER}"
  RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
SectionEnd
