#!/usr/bin/env bash
# Pictures of the plug-in as a user sees it: every dialog as it first opens,
# one validation message, and the sheet of the sixteen icons, as PNG files in
# build/<build>/screenshots. Refreshes the two pictures under docs/.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh"

configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DTIDEWICK_RUN_TESTS=OFF
if can_run_win32; then
  name=win32
else
  name=win64
  configure win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DTIDEWICK_RUN_TESTS=ON
fi
build "$name" dialog_pictures tidewick
dir=$build_root/$name
out=$dir/screenshots
rm -rf "$out"
mkdir -p "$out/bmp"
trap 'stop_wine "$name"' EXIT

# A Wine desktop started without a display would serve the next programs
# without one too: wait for the prefix's Wine to end, then run everything
# under Xvfb. Xvfb runs no window manager, so Wine manages the windows and
# draws their title bars itself.
WINEPREFIX=$dir/wineprefix wineserver -w 2>/dev/null || true
TIDEWICK_PICTURES_DIR="Z:$out/bmp" xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$1" reg add "HKCU\Software\Wine\X11 Driver" /v Managed /d N /f && "$1" "$2"' sh \
  "$dir/wine-run" "$dir/bin/dialog_pictures.exe" >"$out/dialog_pictures.log" 2>&1 ||
  { cat "$out/dialog_pictures.log" >&2; exit 1; }

for bmp in "$out"/bmp/*.bmp; do
  convert "$bmp" "$out/$(basename "$bmp" .bmp).png"
done

# The sixteen icons enlarged, drawn from their sources.
"$root/scripts/icon-sheet.sh" "$out/icons.png" >/dev/null

mkdir -p "$root/docs"
cp "$out/options-on-the-fly.png" "$root/docs/options-dialog.png"
cp "$out/icons.png" "$root/docs/icons.png"
echo "pictures in $out; docs/options-dialog.png and docs/icons.png refreshed"
