#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Quick
# when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ libgtest-dev          # native build and tests
  libbenchmark-dev                     # the benchmarks (a smoke run among the tests)
  clang-14 libclang-rt-14-dev          # libFuzzer targets (scripts/fuzz.sh)
  g++-mingw-w64-i686                   # the shipped 32-bit module
  g++-mingw-w64-x86-64                 # the same code for a 64-bit-only Wine
  wine wine64 wine32:i386              # Windows loader, profile files, code pages
  xvfb xauth                           # a display for dialogs under Wine
  x11-utils                            # xwininfo: host tests wait for a dialog to appear
  python3                              # draws the icons from their text sources; the cell-width table
  unicode-data                         # the Unicode data the cell-width table is checked against
  imagemagick                          # scripts/screenshots.sh: pictures of the dialogs
  fonts-wine                           # Wine's own fonts (Marlett draws the title-bar buttons)
  nsis zip unzip                       # scripts/release.sh and its test: the installer and the zips
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
