#!/usr/bin/env bash
# The release as a Windows user meets it: release_test.sh DIST (the folder
# scripts/release.sh wrote). Checks the files, then under Wine installs
# silently into a new folder, runs one translation through the installed DLL
# with the 32-bit host (build/win32), updates into the remembered folder,
# uninstalls silently, and checks what stays. Where this machine's Wine
# cannot run 32-bit programs the Wine part is skipped, and says so.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"

dist=$(cd "${1:?usage: release_test.sh DIST}" && pwd)
version=$(release_version)
zip=$dist/tidewick-$version-win32.zip
setup_exe=$dist/tidewick-$version-setup.exe
debug_zip=$dist/tidewick-$version-win32-debug.zip
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tidewick'

passed=0
failed=0
check() {
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
finish() {
  echo "release_test: $passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}
every_line_crlf() { ! grep -qv $'\r$' "$1"; }
no_debug_sections() { ! i686-w64-mingw32-objdump -h "$1" | grep -q '\.debug_'; }
has_section() { i686-w64-mingw32-objdump -h "$1" | grep -q " $2 "; }

work=$build_root/release-test
rm -rf "$work"
mkdir -p "$work/zip" "$work/debug"

# The files.
check "SHA256SUMS holds the three files" \
  bash -c 'cd "$1" && [[ $(wc -l <SHA256SUMS) -eq 3 ]] && sha256sum --quiet -c SHA256SUMS' _ "$dist"
unzip -q "$zip" -d "$work/zip"
unzip -q "$debug_zip" -d "$work/debug"
check "the zip holds the DLL and three texts at its root" \
  test "$(cd "$work/zip" && find . -type f | sort | tr '\n' ' ')" = \
       "./CHANGES.txt ./LICENSE.txt ./README.txt ./tidewick.dll "
for text in README.txt LICENSE.txt CHANGES.txt; do
  check "$text ends every line with CR LF" every_line_crlf "$work/zip/$text"
done
check "README.txt names the version" grep -q "Tidewick $version" "$work/zip/README.txt"
check "the DLL is stripped" no_debug_sections "$work/zip/tidewick.dll"
check "the DLL links to its debug file" has_section "$work/zip/tidewick.dll" .gnu_debuglink
check "the debug zip holds the debug information" has_section "$work/debug/tidewick.dll.debug" .debug_info
check "the DLL is 32-bit" bash -c 'i686-w64-mingw32-objdump -f "$1" | grep -q "file format pei-i386"' _ \
  "$work/zip/tidewick.dll"

if ! can_run_win32; then
  echo "release_test: skipped installing: this machine's Wine cannot run 32-bit programs (the installer is one)"
  finish
  exit
fi

# Under Wine, in a prefix of its own: the installer writes to the registry.
dir=$build_root/win32
export TIDEWICK_WINEPREFIX=$work/wineprefix
wine() { "$dir/wine-run" "$@"; }
# The uninstaller copies itself away and returns at once; everything done
# means every program of the prefix has ended.
wait_wine() { WINEPREFIX=$TIDEWICK_WINEPREFIX wineserver -w; }
trap 'WINEPREFIX=$TIDEWICK_WINEPREFIX wineserver -k >/dev/null 2>&1 || true' EXIT
wine wineboot -u >/dev/null 2>&1
wait_wine
key_exists() { wine reg query "$uninstall_key" /v "$1" >/dev/null 2>&1; }

plugins="$work/Mail Program/Plugins"
mkdir -p "$plugins"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# setup [ARGS...]: the installer run as from the command prompt, whose /D=
# takes the rest of the line, spaces and all, unquoted; its exit status.
setup() {
  local status=0
  wine cmd /c "$(windows_path "$setup_exe") $*" >/dev/null 2>&1 || status=$?
  wait_wine
  return $status
}
printf '[Settings]\r\nRightMargin=20\r\n' >"$plugins/tidewick.ini"
cp "$plugins/tidewick.ini" "$work/tidewick.ini.before"

status=0
setup /S || status=$?
check "a silent install without a folder ends with status 2" test $status -eq 2
check "... and installs nothing" test ! -e "$plugins/tidewick.dll"

status=0
setup /S "/D=$(windows_path "$plugins")" || status=$?
check "a silent install into a folder with a space in its name succeeds" test $status -eq 0
check "the installed DLL is the zip's" cmp "$plugins/tidewick.dll" "$work/zip/tidewick.dll"
check "uninstall.exe stands beside it" test -f "$plugins/uninstall.exe"
check "Add/Remove Programs lists it" key_exists UninstallString
check "... with its version" bash -c '"$1/wine-run" reg query "$2" /v DisplayVersion | grep -q "$3"' _ \
  "$dir" "$uninstall_key" "$version"

# One translation through the installed DLL, its settings beside it.
printf 'one two three four five six seven\r\n' >"$work/in.txt"
printf 'one two three four \r\nfive six seven\r\n' >"$work/expected.txt"
(cd "$work" && wine "$dir/bin/tidewick.exe" --plugin "Mail Program/Plugins/tidewick.dll" \
   --config-dir "Mail Program/Plugins" run left-align in.txt out.txt) >/dev/null 2>&1 || true
check "the installed DLL translates, reading its tidewick.ini" cmp "$work/out.txt" "$work/expected.txt"

# An update without /D goes where the last one went.
rm "$plugins/tidewick.dll"
setup /S || true
check "an update goes into the remembered folder" cmp "$plugins/tidewick.dll" "$work/zip/tidewick.dll"

wine "$plugins/uninstall.exe" /S >/dev/null 2>&1
wait_wine
check "uninstalling removes the DLL" test ! -e "$plugins/tidewick.dll"
check "... and the uninstaller" test ! -e "$plugins/uninstall.exe"
check "... and the Add/Remove Programs entry" bash -c '! "$1/wine-run" reg query "$2"' _ "$dir" "$uninstall_key"
check "... and keeps tidewick.ini as it was" cmp "$plugins/tidewick.ini" "$work/tidewick.ini.before"
check "... and the folder" test -d "$plugins"

finish
