; The Windows installer: copies tidewick.dll into the mail program's plug-ins
; folder, puts uninstall.exe beside it and adds an entry to Add/Remove
; Programs. scripts/release.sh defines VERSION (1.1), VERSION4 (1.1.0.0),
; DLL, LICENSE_FILE and OUTFILE.
;
;   tidewick-1.1-setup.exe                       asks for the folder
;   tidewick-1.1-setup.exe /S /D=C:\Mail\Plugins silent; /D last, unquoted
;   uninstall.exe /S                             removes the DLL and the entry;
;                                                tidewick.ini and the folder stay
Unicode true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tidewick"
; Silent use without /D and without a remembered folder: nothing to install into.
!define EXIT_NO_FOLDER 2
; The uninstaller could not delete the DLL: the mail program still holds it.
!define EXIT_IN_USE 3

Name "Tidewick ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Tidewick ${VERSION}"
; No default: only the user knows where the mail program looks for plug-ins.
; The last folder chosen is offered again, for an update.
InstallDir ""
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "Tidewick"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tidewick ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "The Tidewick team, MIT License"

!define MUI_ABORTWARNING

!define MUI_LICENSEPAGE_TEXT_TOP "Tidewick is free software under the MIT License."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"

!define MUI_PAGE_HEADER_TEXT "Plug-ins folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where the mail program looks for its plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup copies tidewick.dll into the mail program's plug-ins folder. The mail program's documentation names that folder; commonly it is a folder named Plugins in the program's own folder or in its data folder.$\r$\n$\r$\nClose the mail program before you go on."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-ins folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Tidewick is installed"
!define MUI_FINISHPAGE_TEXT "Start the mail program again: its translators then include Tidewick's, and its plug-in settings command opens Tidewick's formatting options.$\r$\n$\r$\nTidewick keeps its settings in tidewick.ini in the mail program's configuration folder."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${If} ${Silent}
  ${AndIf} $INSTDIR == ""
    SetErrorLevel ${EXIT_NO_FOLDER}
    Abort
  ${EndIf}
FunctionEnd

; A folder that does not exist is most likely a mistyped one.
Function CheckFolder
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    MessageBox MB_YESNO|MB_ICONQUESTION "The folder$\r$\n$INSTDIR$\r$\ndoes not exist. Create it?" IDYES done
    Abort
  done:
  ${EndIf}
FunctionEnd

Section "Tidewick"
  SetOutPath "$INSTDIR"
  File "/oname=tidewick.dll" "${DLL}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tidewick ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tidewick team"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/M=tidewick.dll /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes: the folder is the mail program's,
; and the user's tidewick.ini may live in it.
Section "Uninstall"
  ClearErrors
  Delete "$INSTDIR\tidewick.dll"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "tidewick.dll is in use. Close the mail program, then uninstall again." /SD IDOK
    SetErrorLevel ${EXIT_IN_USE}
    Abort
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
