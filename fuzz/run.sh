#!/usr/bin/env bash
# Builds the fuzz targets it runs (preset fuzz) and runs each for a while.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS is a whole number, 60 when not given and 0 for no time limit;
# TARGET is settings, sequence, document or pdf (all four when none is named).
# Anything else is refused with the usage and exit status 2, before anything
# is built. The targets run side by side, as many at a time as the machine
# has cores. Each target starts from its seeds in fuzz/corpus/TARGET and from
# what earlier runs on this machine found (build/fuzz/corpus/TARGET, where new
# finds go). A finding stops that target: the input that shows it is kept in
# build/fuzz/findings/TARGET/, the fuzzer's report is printed, and the script
# exits 1 after the other targets have run. A target whose fuzzer is missing
# or does not start is no finding: the script says so and exits 3 (when
# nothing was found). Replay a finding with
#   build/fuzz/bin/fuzz_TARGET build/fuzz/findings/TARGET/crash-...
# Extra libFuzzer flags can be given in FUZZ_FLAGS, for instance
#   FUZZ_FLAGS=-runs=1000000 fuzz/run.sh 0 settings
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets; each is the preset fuzz's build target fuzz_TARGET
# (CMakePresets.json).
known_targets=(settings sequence document pdf)

usage() {
  echo "usage: fuzz/run.sh [SECONDS] [TARGET...]" >&2
  echo "  SECONDS  a whole number of seconds per target, 0 for no limit (default 60)" >&2
  echo "  TARGET   one of: ${known_targets[*]} (all when none is named)" >&2
  exit 2
}

seconds=60
if (($#)); then
  [[ $1 =~ ^[0-9]{1,9}$ ]] || usage
  seconds=$((10#$1))
  shift
fi
targets=("$@")
((${#targets[@]})) || targets=("${known_targets[@]}")
build_targets=()
for target in "${targets[@]}"; do
  [[ " ${known_targets[*]} " == *" $target "* ]] || usage
  build_targets+=("fuzz_$target")
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${build_targets[@]}"

found=0
broken=0
# The targets run side by side, as many at a time as the machine has cores:
# each fuzzes for SECONDS with a core of its own.
jobs=$(nproc 2>/dev/null || echo 1)
running=0
for target in "${targets[@]}"; do
  fuzzer=build/fuzz/bin/fuzz_$target
  [[ -x $fuzzer ]] || continue
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  limit=()
  ((seconds > 0)) && limit=(-max_total_time="$seconds")
  if ((running == jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of flags
  (
    fuzz_status=0
    "$fuzzer" "${limit[@]}" -print_final_stats=1 -artifact_prefix="$findings/" ${FUZZ_FLAGS:-} \
      "$corpus" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 || fuzz_status=$?
    echo "$fuzz_status" >"build/fuzz/$target.status"
  ) &
  running=$((running + 1))
done
wait

# What each target came to, in the order they were named.
for target in "${targets[@]}"; do
  fuzzer=build/fuzz/bin/fuzz_$target
  findings=build/fuzz/findings/$target
  log=build/fuzz/$target.log
  if [[ ! -x $fuzzer ]]; then
    echo "fuzz $target: $fuzzer was not built; not fuzzed, no finding" >&2
    broken=1
    continue
  fi
  fuzz_status=$(cat "build/fuzz/$target.status")
  rm -f "build/fuzz/$target.status"
  if ((fuzz_status == 0)); then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1) || true
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' <<<"$done_line") || true
    echo "fuzz $target: no finding in $execs executions ($rate/s); $coverage"
  elif grep -q -E '^INFO: Seed: |Test unit written to ' "$log"; then
    # The fuzzer ran, so its failure is about an input it tried.
    echo "fuzz $target: FINDING (input kept in $findings/)" >&2
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60 >&2
    found=1
  else
    echo "fuzz $target: $fuzzer did not start (exit status $fuzz_status); no finding" >&2
    tail -n 20 "$log" >&2
    broken=1
  fi
done
if ((found)); then exit 1; fi
if ((broken)); then exit 3; fi
