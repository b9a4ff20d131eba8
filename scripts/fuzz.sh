#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for
# SECONDS (default 60), after replaying the findings kept in fuzz/regressions.
# Each target starts from its seeds in fuzz/corpus and from what earlier runs
# added in build/fuzz/corpus. Exits non-zero when any target breaks a property.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds=${1:-60}

"$root/scripts/setup.sh"
targets=(transforms_fuzz settings_fuzz translate_file_fuzz read_back_fuzz)
configure fuzz -DTIDEWICK_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
build fuzz "${targets[@]}"

dir=$build_root/fuzz
# The targets' scratch files, in memory where there is a tmpfs: a settings
# write renames a file over another, which a disk file system may flush.
scratch=$(mktemp -d /dev/shm/tidewick-fuzz.XXXXXX 2>/dev/null || mktemp -d "$dir/scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
for t in "${targets[@]}"; do
  rm -rf "$scratch"/*
  export TMPDIR=$scratch
  mkdir -p "$dir/corpus/$t" "$dir/findings"
  log=$dir/$t.log
  regressions=("$root/fuzz/regressions/$t"/*)
  if [[ -e "${regressions[0]}" ]] && ! "$dir/bin/$t" "${regressions[@]}" >"$log" 2>&1; then
    echo "   $t: a kept finding fails again; see $log"
    failed=1
    continue
  fi
  if "$dir/bin/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$dir/findings/$t-" "$dir/corpus/$t" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "   $t: ${runs:-?} executions in ${seconds} s, no property broken"
  else
    echo "   $t: FINDING, input kept in $dir/findings; see $log"
    grep -m1 -E 'property broken|ERROR:' "$log" || true
    failed=1
  fi
done
exit $failed
