#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz), replays the findings
# kept in fuzz/regressions, then fuzzes every target.
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60), growing
#                               the corpus in build/fuzz/corpus
#   scripts/fuzz.sh --runs N    each target for N inputs from its seeds with a
#                               fixed random seed: the same run every time, as
#                               the test command needs
# Exits non-zero when any target breaks a property.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [[ "${1:-}" == --runs ]]; then
  runs=${2:?--runs needs a count}
  mode=(-runs="$runs" -seed=1)
  what="$runs inputs"
else
  seconds=${1:-60}
  mode=(-max_total_time="$seconds")
  what="$seconds s"
fi

"$root/scripts/setup.sh"
targets=(transforms_fuzz text_rules_fuzz settings_fuzz translate_file_fuzz read_back_fuzz)
configure fuzz -DTIDEWICK_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
build fuzz "${targets[@]}"

dir=$build_root/fuzz
# The targets' scratch files, in memory where there is a tmpfs: a settings
# write renames a file over another, which a disk file system may flush.
scratch=$(mktemp -d /dev/shm/tidewick-fuzz.XXXXXX 2>/dev/null || mktemp -d "$dir/scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
for t in "${targets[@]}"; do
  rm -rf "${scratch:?}"/*
  export TMPDIR=$scratch
  mkdir -p "$dir/findings"
  if [[ -n "${runs:-}" ]]; then
    corpus=$scratch/corpus  # new inputs go nowhere lasting
  else
    corpus=$dir/corpus/$t
  fi
  mkdir -p "$corpus"
  log=$dir/$t.log
  regressions=("$root/fuzz/regressions/$t"/*)
  if [[ -e "${regressions[0]}" ]] && ! "$dir/bin/$t" "${regressions[@]}" >"$log" 2>&1; then
    echo "   $t: a kept finding fails again; see $log"
    failed=1
    continue
  fi
  if "$dir/bin/$t" "${mode[@]}" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$dir/findings/$t-" "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "   $t: ${done_runs:-?} executions ($what), no property broken"
  else
    echo "   $t: FINDING, input kept in $dir/findings; see $log"
    grep -m1 -E 'property broken|ERROR:' "$log" || true
    failed=1
  fi
done
exit $failed
