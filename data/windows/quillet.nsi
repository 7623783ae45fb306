; Quillet's Windows installer: for all users into Program Files where the
; user may (administrator rights), else for the user alone, with a
; Start-menu entry and "Open with Quillet" for .icc and .icm that leaves
; the default program alone; the uninstaller leaves nothing.
; makensis /DVERSION=1.0.0 /DSTAGE=folder /DOUTFILE=setup.exe quillet.nsi

; A 64-bit installer for the 64-bit programs.
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define PROGID "Quillet.Profile"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Quillet"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh

Name "Quillet ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Quillet ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Quillet"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Quillet setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Ostvan"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "GPL-3.0-or-later"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}\quillet.exe"
  File "${STAGE}\quillet-rename.exe"
  File "${STAGE}\liblcms2-2.dll"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quillet.lnk" "$INSTDIR\quillet.exe"

  ; Offered in "Open with" for profiles, beside what opens them now.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "ICC colour profile"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\quillet.exe",0'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\quillet.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.icc\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\.icm\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\quillet.exe" "FriendlyAppName" "Quillet"
  WriteRegStr SHCTX "Software\Classes\Applications\quillet.exe\shell\open\command" "" '"$INSTDIR\quillet.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\Applications\quillet.exe\SupportedTypes" ".icc" ""
  WriteRegStr SHCTX "Software\Classes\Applications\quillet.exe\SupportedTypes" ".icm" ""

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Quillet"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Ostvan"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\quillet.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; Explorer learns of the new "Open with" entry.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\quillet.exe"
  Delete "$INSTDIR\quillet-rename.exe"
  Delete "$INSTDIR\liblcms2-2.dll"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quillet.lnk"

  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\quillet.exe"
  DeleteRegValue SHCTX "Software\Classes\.icc\OpenWithProgids" "${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.icm\OpenWithProgids" "${PROGID}"
  ; What this made and nobody else uses.
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icc\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icc"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icm\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icm"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
