#!/usr/bin/env bash
# Checks fuzz/run.sh without building or running a fuzzer: its arguments, and
# how it tells a finding from a fuzzer that is missing or does not start.
#
#   fuzz/run_test.sh PARENT PRESET_TARGET...
#
# PARENT is an existing folder (the build tree's) in which the test makes a
# work folder with mktemp and removes it when it ends. PRESET_TARGET... are
# the build targets of the preset fuzz, which run.sh must build when it is
# given no target. The test runs a copy of run.sh in a tree of its own, where
# `cmake` records how it was called and each build/fuzz/bin/fuzz_TARGET is a
# small program that behaves as libFuzzer does in one case:
#   clean    runs, notes its arguments in fuzz_TARGET.args, finds nothing,
#            prints its final stats and exits 0
#   finds    runs, writes the input that breaks it to the -artifact_prefix
#            folder and exits 1
#   broken   cannot start: its loader fails with exit status 127
#   missing  is not there
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if (($# < 2)) || [[ ! -d $1 ]]; then
  echo "usage: $0 PARENT PRESET_TARGET..." >&2
  exit 2
fi
work=$(mktemp -d "$1/fuzz-run-test.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT
shift
preset_targets="$*"

mkdir -p "$work/root/fuzz" "$work/tools"
cp "$source_dir/fuzz/run.sh" "$work/root/fuzz/run.sh"
calls=$work/cmake-calls
cat >"$work/tools/cmake" <<TOOL
#!/usr/bin/env bash
echo "\$*" >>"$calls"
TOOL
chmod +x "$work/tools/cmake"
bin=$work/root/build/fuzz/bin

make_fuzzer() { # TARGET BEHAVIOUR
  local file=$bin/fuzz_$1
  rm -f "$file"
  case $2 in
    missing) return ;;
    clean) cat >"$file" <<'FUZZER' ;;
#!/usr/bin/env bash
echo "$*" >"$0.args"
echo "INFO: Seed: 1"
printf '#100\tDONE   cov: 12 ft: 34 corp: 5/60b lim: 4 exec/s: 10 rss: 30Mb\n'
echo "stat::number_of_executed_units: 100"
echo "stat::average_exec_per_sec: 10"
FUZZER
    finds) cat >"$file" <<'FUZZER' ;;
#!/usr/bin/env bash
echo "INFO: Seed: 1"
for arg; do [[ $arg == -artifact_prefix=* ]] && prefix=${arg#*=}; done
echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"
echo x >"${prefix}crash-0a"
echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-0a"
exit 1
FUZZER
    broken) cat >"$file" <<'FUZZER' ;;
#!/usr/bin/env bash
echo "fuzz: error while loading shared libraries: libstandin_host.so" >&2
exit 127
FUZZER
  esac
  chmod +x "$file"
}

failures=0
# fuzzers|arguments|status|what it must say ("-": nothing more)|the build's targets ("-": not built)|
#   the time limit that each clean fuzzer that ran was given ("-": none)
while IFS='|' read -r fuzzers arguments expected_status expected_text expected_build expected_limit; do
  [[ -z $fuzzers || $fuzzers == \#* ]] && continue
  rm -rf "$work/root/build" "$calls"
  mkdir -p "$bin"
  for target in settings sequence document pdf; do make_fuzzer "$target" clean; done
  for pair in ${fuzzers//,/ }; do
    [[ $pair == *=* ]] && make_fuzzer "${pair%%=*}" "${pair#*=}"
  done
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  output=$(cd "$work" && PATH=$work/tools:$PATH root/fuzz/run.sh $arguments 2>&1)
  status=$?
  expected_build=${expected_build//PRESET/$preset_targets}
  built=-
  if [[ -f $calls ]]; then built=$(sed -n 's/^--build --preset fuzz --target //p' "$calls"); fi
  row="[run.sh $arguments; $fuzzers]"
  failed=$failures
  if ((status != expected_status)); then
    echo "$row expected exit status $expected_status, got $status"
    failures=$((failures + 1))
  fi
  if [[ $expected_text != - && $output != *"$expected_text"* ]]; then
    echo "$row expected \"$expected_text\" in what it said"
    failures=$((failures + 1))
  fi
  if ((expected_status == 2)) && [[ $output != *"usage: fuzz/run.sh [SECONDS] [TARGET...]"* ]]; then
    echo "$row expected the usage"
    failures=$((failures + 1))
  fi
  if ((expected_status != 1)) && [[ $output == *FINDING* ]]; then
    echo "$row reported a finding"
    failures=$((failures + 1))
  fi
  if [[ $built != "$expected_build" ]]; then
    echo "$row expected the build of \"$expected_build\", got \"$built\""
    failures=$((failures + 1))
  fi
  for args in "$bin"/*.args; do
    [[ -f $args ]] || continue
    limit=$(grep -oE -- '-max_total_time=[^ ]*' "$args") || limit=-
    if [[ $limit != "${expected_limit:--}" ]]; then
      echo "$row expected $(basename "$args" .args) to be given the time limit ${expected_limit:--}, got $limit"
      failures=$((failures + 1))
    fi
  done
  if ((failures > failed)); then printf '%s\n' "--- what it said:" "$output"; fi
done <<'TABLE'
# Arguments refused before anything is built.
clean|settings|2|-|-
clean|60 nosuch|2|-|-
clean|abc|2|-|-
clean|-5|2|-|-
clean|1.5|2|-|-
clean|60s settings|2|-|-
clean|60 settings nosuch|2|-|-
clean|60 Settings|2|-|-
clean|60 fuzz_settings|2|-|-
clean|--help|2|-|-
# Arguments taken: only the named targets are built and run.
clean||0|fuzz document: no finding in 100 executions (10/s); cov: 12 ft: 34 corp: 5/60b|PRESET|-max_total_time=60
clean|0|0|fuzz settings: no finding|PRESET|-
clean|5 settings|0|fuzz settings: no finding in 100 executions|fuzz_settings|-max_total_time=5
clean|08 sequence document|0|fuzz sequence: no finding|fuzz_sequence fuzz_document|-max_total_time=8
clean|5 pdf|0|fuzz pdf: no finding|fuzz_pdf|-max_total_time=5
# A finding, and fuzzers that never ran, which are none.
settings=finds|5 settings|1|fuzz settings: FINDING (input kept in build/fuzz/findings/settings/)|fuzz_settings
settings=missing|5 settings|3|fuzz settings: build/fuzz/bin/fuzz_settings was not built|fuzz_settings
settings=broken|5 settings|3|fuzz settings: build/fuzz/bin/fuzz_settings did not start (exit status 127)|fuzz_settings
settings=broken|5 settings|3|error while loading shared libraries|fuzz_settings
sequence=finds,document=missing|5|1|fuzz sequence: FINDING|PRESET|-max_total_time=5
sequence=finds,document=missing|5|1|fuzz document: build/fuzz/bin/fuzz_document was not built|PRESET|-max_total_time=5
TABLE

if ((failures)); then exit 1; fi
echo "fuzz/run.sh checks its arguments and tells findings from fuzzers that never ran"
