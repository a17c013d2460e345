#!/usr/bin/env bash
# Runs the libFuzzer targets of a MORWEN_FUZZ build, one at a time (one process each).
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# For each target (default: every fuzz_* executable of BUILD_DIR/bin) it first runs every file
# of fuzz/regressions/<target> once, then fuzzes for SECONDS seconds starting from
# fuzz/corpus/<target>. New inputs go to BUILD_DIR/fuzz-corpus/<target>, crashing inputs to
# BUILD_DIR/fuzz-artifacts/<target>/. Exits non-zero when a regression file or the fuzzing
# of any target fails. Prints one summary line per target: executions, seconds, crashes.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 2 ] || {
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
}
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/bin/fuzz_*; do
    targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

status=0
for target in "${targets[@]}"; do
  exe=$build/bin/fuzz_$target
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

  regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! "$exe" "${regressions[@]}" >"$log.regressions" 2>&1; then
      echo "$target: a regression file fails (see $log.regressions)"
      status=1
      continue
    fi
  fi

  rc=0
  "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  crashes=$(find "$artifacts" -type f | wc -l)
  echo "$target: ${runs:-?} executions in ${time:-?} s, ${crashes} crashing input(s) in $artifacts, exit $rc"
  if [ "$rc" -ne 0 ]; then
    grep -m1 -E "INVARIANT BROKEN|ERROR: |terminate called|runtime error" "$log" || true
    status=1
  fi
done
exit $status
