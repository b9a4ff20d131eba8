#!/usr/bin/env bash
# Builds the Windows release into dist/ (or the folder given):
#   tidewick-VERSION-win32.zip        the stripped 32-bit tidewick.dll, README.txt,
#                                     LICENSE.txt and CHANGES.txt (CR LF)
#   tidewick-VERSION-setup.exe        the installer
#   tidewick-VERSION-win32-debug.zip  the DLL's debug information (tidewick.dll.debug)
#   SHA256SUMS                        sha256sum's format, names relative to the folder
# The tree as git sees it (committed, changed and new files; nothing ignored)
# is copied into two folders and built in each; the two DLLs must be the same
# bytes, or the release fails. VERSION comes from interface/version.h.
set -euo pipefail
source "$(dirname "$0")/common.sh"

dist=${1:-$root/dist}
"$root/scripts/setup.sh"

version=$(release_version)
epoch=$(git -C "$root" log -1 --format=%ct)
# objcopy and strip write SOURCE_DATE_EPOCH into the DLL's header, not the
# time of the build; zip takes the local time zone.
export SOURCE_DATE_EPOCH=$epoch TZ=UTC
if [[ -n "$(git -C "$root" status --porcelain)" ]]; then
  echo "release: the working tree differs from commit $(git -C "$root" rev-parse --short HEAD):" \
       "this is a build of the tree as it is, not of that commit" >&2
fi

work=$build_root/dist-work
rm -rf "$work"
mkdir -p "$work"

# copy_tree DIR: the tracked and new files that exist, as git lists them.
copy_tree() {
  mkdir -p "$1"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [[ -e "$f" ]] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -C "$1" -xf -
}

# build_dll SOURCE BUILD: the module alone, as the 32-bit cross build makes it.
build_dll() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-i686.cmake" -DTIDEWICK_RUN_TESTS=OFF >/dev/null
  cmake --build "$2" -j "$jobs" --target tidewick >/dev/null
}

# split_debug DLL OUT: OUT/tidewick.dll stripped, with a link to OUT/tidewick.dll.debug.
split_debug() {
  mkdir -p "$2"
  i686-w64-mingw32-objcopy --only-keep-debug "$1" "$2/tidewick.dll.debug"
  i686-w64-mingw32-strip --strip-all -o "$2/tidewick.dll" "$1"
  (cd "$2" && i686-w64-mingw32-objcopy --add-gnu-debuglink=tidewick.dll.debug tidewick.dll)
}

# Two copies in folders of different depth and name, each built outside its
# source, so that any source or build path left in the objects shows as a
# difference.
first=$work/a
second=$work/second-copy/of-the-tree
for copy in "$first" "$second"; do
  echo "release: building tidewick.dll in $copy"
  copy_tree "$copy/source"
  build_dll "$copy/source" "$copy/build-i686"
  split_debug "$copy/build-i686/bin/tidewick.dll" "$copy/out"
done
for f in tidewick.dll tidewick.dll.debug; do
  if ! cmp "$first/out/$f" "$second/out/$f"; then
    echo "release: $f differs between the two builds of the same tree: not reproducible" >&2
    exit 1
  fi
done
out=$first/out

# Text for Windows users: CR LF line ends.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
stage=$work/zip
mkdir -p "$stage"
cp "$out/tidewick.dll" "$stage/tidewick.dll"
sed "s/@VERSION@/$version/g" "$root/installer/README.txt" >"$work/README.txt"
crlf "$work/README.txt" "$stage/README.txt"
crlf "$root/LICENSE" "$stage/LICENSE.txt"
crlf "$root/CHANGES.md" "$stage/CHANGES.txt"

# zip_files ZIP DIR FILE...: the files in that order, dated at the commit.
zip_files() {
  local zip=$1 dir=$2; shift 2
  (cd "$dir" && touch -d "@$epoch" "$@" && zip -X -q -9 "$zip" "$@")
}

zip_name=tidewick-$version-win32.zip
setup_name=tidewick-$version-setup.exe
debug_name=tidewick-$version-win32-debug.zip
# Only what this script writes goes; the folder may hold other things.
mkdir -p "$dist"
(cd "$dist" && rm -f "$zip_name" "$setup_name" "$debug_name" SHA256SUMS)
zip_files "$dist/$zip_name" "$stage" tidewick.dll README.txt LICENSE.txt CHANGES.txt
zip_files "$dist/$debug_name" "$out" tidewick.dll.debug

# NSIS's version resource wants four numbers.
IFS=. read -r major minor patch <<<"$(release_version full)"
makensis -V2 -NOCD \
  -DVERSION="$version" -DVERSION4="$major.$minor.$patch.0" \
  -DDLL="$stage/tidewick.dll" -DLICENSE_FILE="$stage/LICENSE.txt" \
  -DOUTFILE="$dist/$setup_name" \
  "$root/installer/tidewick.nsi" >"$work/makensis.log" ||
  { cat "$work/makensis.log" >&2; exit 1; }

(cd "$dist" && sha256sum "$zip_name" "$setup_name" "$debug_name" >SHA256SUMS)
echo "release: $dist"
ls -l "$dist" | tail -n +2
