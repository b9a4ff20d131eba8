#!/usr/bin/env bash
# Pictures of the plug-in as a user sees it: every dialog as it first opens,
# one validation message, and the sheet of the sixteen icons, as PNG files in
# build/<build>/screenshots. With --refresh it also copies the two that the
# README shows into docs/; without, it says whether they differ.
set -euo pipefail
source "$(dirname "$0")/common.sh"

refresh=0
case "${1:-}" in
  --refresh) refresh=1 ;;
  "") ;;
  *) echo "usage: screenshots.sh [--refresh]" >&2; exit 64 ;;
esac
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
"$dir/wine-run" wineboot -u >/dev/null 2>&1
WINEPREFIX=$dir/wineprefix wineserver -w 2>/dev/null || true

# Debian's Wine looks for its own fonts in the wrong folder, so without
# Marlett the title bar's buttons come out as the letters that stand for
# their glyphs ("r" for the close box). Wine reads the fonts in the prefix's
# Fonts folder: Wine's own, from fonts-wine.
cp /usr/share/wine/fonts/*.ttf "$dir/wineprefix/drive_c/windows/Fonts/"

# The title bars in the colours of the classic Windows scheme: an active
# window navy with white text, an inactive one grey.
colours=(
  "ActiveTitle=0 0 128" "GradientActiveTitle=16 132 208" "TitleText=255 255 255"
  "InactiveTitle=128 128 128" "GradientInactiveTitle=192 192 192" "InactiveTitleText=212 208 200"
)
TIDEWICK_PICTURES_DIR="Z:$out/bmp" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  run=$1 pictures=$2; shift 2
  "$run" reg add "HKCU\Software\Wine\X11 Driver" /v Managed /d N /f || exit
  for c in "$@"; do
    "$run" reg add "HKCU\Control Panel\Colors" /v "${c%%=*}" /d "${c#*=}" /f || exit
  done
  "$run" "$pictures"' _ \
  "$dir/wine-run" "$dir/bin/dialog_pictures.exe" "${colours[@]}" >"$out/dialog_pictures.log" 2>&1 ||
  { cat "$out/dialog_pictures.log" >&2; exit 1; }

# No time stamps or other text chunks: the same pixels give the same file.
for bmp in "$out"/bmp/*.bmp; do
  convert "$bmp" -strip -define png:exclude-chunks=date,time "$out/$(basename "$bmp" .bmp).png"
done

# The sixteen icons enlarged, drawn from their sources.
"$root/scripts/icon-sheet.sh" "$out/icons.png" >/dev/null

# What the README shows: the options dialog as the plug-in settings command
# opens it (its caption names it), and the icons.
shown=("options-configure.png:options-dialog.png" "icons.png:icons.png")
for pair in "${shown[@]}"; do
  picture=$out/${pair%%:*} doc=$root/docs/${pair#*:}
  if [[ $refresh -eq 1 ]]; then
    mkdir -p "$root/docs"
    cp "$picture" "$doc"
  elif ! cmp -s "$picture" "$doc"; then
    echo "screenshots: docs/${pair#*:} differs from $picture (--refresh copies it)"
  fi
done
echo "pictures in $out"
