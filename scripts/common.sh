# Shared by the scripts: where the builds live and how they are made.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${TIDEWICK_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

# configure NAME [cmake options...]
configure() {
  local name=$1; shift
  cmake -S "$root" -B "$build_root/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build NAME [targets...]: everything when no target is named
build() {
  local name=$1; shift
  local targets=()
  [[ $# -gt 0 ]] && targets=(--target "$@")
  cmake --build "$build_root/$name" -j "$jobs" "${targets[@]}" >/dev/null
}

# True when this machine's Wine runs the 32-bit build's programs; some
# kernels execute 64-bit code only.
can_run_win32() {
  local dir=$build_root/win32
  build win32 tidewick_host
  timeout 300 "$dir/wine-run" "$dir/bin/tidewick.exe" --help >/dev/null 2>&1
}

# Waits for the Wine servers of a build's prefixes to end, so nothing outlives the script.
stop_wine() {
  local prefix
  for prefix in "$build_root/$1"/wineprefix*; do
    [[ -d "$prefix" ]] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
}

# Runs ctest for a Windows build under one Xvfb display, after Wine has set
# the build's prefix up: no test races the first start of a fresh prefix.
wine_ctest() {
  local dir=$build_root/$1
  xvfb-run -a bash -c '"$1/wine-run" wineboot -u >/dev/null 2>&1
                       WINEPREFIX="$1/wineprefix" wineserver -w
                       ctest --test-dir "$1"' _ "$dir"
}

# The version that interface/version.h holds (the build's project version
# too), as users see it: 1.1 for 1.1.0, 1.1.2 for 1.1.2. With "full": always
# three numbers (1.1.0).
release_version() {
  local header=$root/interface/version.h part v=
  for part in MAJOR MINOR PATCH; do
    local n
    n=$(sed -n "s/^#define TIDEWICK_VERSION_$part \([0-9]\+\)$/\1/p" "$header")
    [[ -n "$n" ]] || { echo "no '#define TIDEWICK_VERSION_$part N' line in $header" >&2; return 1; }
    v+=${v:+.}$n
  done
  if [[ "${1:-}" == full ]]; then echo "$v"; else echo "${v%.0}"; fi
}
