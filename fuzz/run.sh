#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz) and runs each for a while.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS defaults to 60; TARGET is settings, sequence or document (all three
# when none is named). Each target starts from its seeds in fuzz/corpus/TARGET
# and from what earlier runs on this machine found (build/fuzz/corpus/TARGET,
# where new finds go). A finding stops that target: the input that shows it
# is kept in build/fuzz/findings/TARGET/, the fuzzer's report is printed, and
# the script exits 1 after the other targets have run. Replay a finding with
#   build/fuzz/bin/fuzz_TARGET build/fuzz/findings/TARGET/crash-...
# Extra libFuzzer flags can be given in FUZZ_FLAGS, for instance
#   FUZZ_FLAGS=-runs=1000000 fuzz/run.sh 0 settings
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(settings sequence document)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  log=build/fuzz/$target.log
  mkdir -p "$corpus" "$findings"
  limit=()
  ((seconds > 0)) && limit=(-max_total_time="$seconds")
  # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of flags
  if build/fuzz/bin/fuzz_"$target" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" ${FUZZ_FLAGS:-} "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' <<<"$done_line")
    echo "fuzz $target: no finding in $execs executions ($rate/s); $coverage"
  else
    echo "fuzz $target: FINDING (input kept in $findings/)" >&2
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60 >&2
    status=1
  fi
done
exit $status
