#!/usr/bin/env bash
# Writes transforms/cp437_unicode.inc from Windows' own conversion of code
# page 437, run under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i686-w64-mingw32-gcc -O1 -static -o "$work/cp437-unicode.exe" "$root/scripts/cp437-unicode.c"
WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
  wine "$work/cp437-unicode.exe" | tr -d '\r' > "$root/transforms/cp437_unicode.inc"
