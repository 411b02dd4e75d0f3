; The Windows installer, built by tools/windows.sh with NSIS:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe -DICON=fumora.ico \
;       -DINSTALL_FILES=install.nsh -DUNINSTALL_FILES=uninstall.nsh fumora.nsi
; (the two lists name every file of the stage folder). It installs for all users into Program
; Files, or, for a player without administrator rights or with /CurrentUser, for that player
; alone into their own programs folder with the uninstall entry in their part of the registry;
; it adds a Start-menu entry and an entry in the installed programs. Installing again goes into
; the folder recorded by the first install. The game must not run while its files change: the
; installer and the uninstaller ask to close it, and run silently (/S) they end with status 3 and
; change nothing. The uninstaller removes exactly the files it installed, by name, and a folder
; only once it is empty.
Unicode true
; A 64-bit installer: the default 32-bit one would see Program Files (x86) and the 32-bit
; registry, and under Wine's 64-bit prefix installs nothing at all while reporting success.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Fumora"
!define PUBLISHER "The Fumora developers"
!define DESCRIPTION "Steer a friendly cloud and blow puffs at evil storm clouds"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fumora"
; The status of a silent run that found the game running and changed nothing.
!define EXIT_GAME_RUNNING 3

; Per-machine for administrators, per-user for everyone else or on /CurrentUser; an
; administrator is asked to elevate, a standard user is not.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright © ${YEAR} ${PUBLISHER}"

; The folder the first install recorded, if any; the directory page is skipped then.
Var recorded
; The directory given with /D=, taken when no install is recorded.
Var given

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_PRE skipDirectoryWhenRecorded
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION runGame
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Whether the game runs from $INSTDIR: Windows keeps a running program's exe from being opened
; for writing. Asks to close it, or, silent, ends with EXIT_GAME_RUNNING before any change.
!macro WAIT_FOR_GAME_TO_END
    ${Do}
        ClearErrors
        ${IfNot} ${FileExists} "$INSTDIR\fumora.exe"
            ${Break}
        ${EndIf}
        FileOpen $0 "$INSTDIR\fumora.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel ${EXIT_GAME_RUNNING}
            Quit
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close the game, then choose Retry." IDCANCEL`
            SetErrorLevel ${EXIT_GAME_RUNNING}
            Quit
        ${EndIf}
    ${Loop}
!macroend

Function .onInit
    SetRegView 64
    StrCpy $given $INSTDIR
    !insertmacro MULTIUSER_INIT
    ; MultiUser has put the recorded folder, or else the default one, into $INSTDIR.
    ReadRegStr $recorded SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $recorded == ""
    ${AndIf} $given != ""
        StrCpy $INSTDIR $given
    ${EndIf}
FunctionEnd

Function skipDirectoryWhenRecorded
    ReadRegStr $recorded SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $recorded != ""
        StrCpy $INSTDIR $recorded
        Abort
    ${EndIf}
FunctionEnd

Function runGame
    ; Started from the install folder, as the shortcut starts it.
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\fumora.exe" --vsync --fps 240'
FunctionEnd

Section "Fumora"
    !insertmacro WAIT_FOR_GAME_TO_END
    SetOutPath "$INSTDIR"
    !include "${INSTALL_FILES}"
    ; Shortcuts start in the install folder, where the pictures are.
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\fumora.exe" "--vsync --fps 240" \
        "$INSTDIR\fumora.exe" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\fumora.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller belongs to the install whose recorded folder it sits in: the player's own
; (HKCU) or everyone's (HKLM).
Function un.onInit
    SetRegView 64
    ReadRegStr $recorded HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $recorded == $INSTDIR
        SetShellVarContext current
    ${Else}
        SetShellVarContext all
    ${EndIf}
    ; Before its page: nothing asked, nothing changed while the game runs.
    !insertmacro WAIT_FOR_GAME_TO_END
FunctionEnd

; Only what the installer put there: a folder the player chose may hold other files, and so may
; img\ and sounds\ (a player's own pictures); a folder goes only when it is left empty.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
