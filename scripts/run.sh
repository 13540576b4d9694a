#!/usr/bin/env bash
# The main job: builds the `booklet` command and the plug-in in the native
# build (preset native), plays a bundled user story against the plug-in in
# the native stand-in host (native-host, a developers' program),
# printing what the user would see, and makes the booklet PDF of a score that
# it writes itself (the trial score), saying what the booklet holds. Needs
# only the native build's packages (scripts/setup.sh native); says on
# standard error what it is doing.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo "run.sh: $*" >&2; }
mkdir -p build
log=build/run.log
# Quiet while it works; the whole output when a step fails.
quietly() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    step "failed: $*"
    exit 1
  fi
}

step "1/3 checking the packages of the native build"
scripts/setup.sh native >&2
step "2/3 configuring the native build in build/native"
quietly cmake --preset native
step "3/3 building the booklet command, the plug-in and the native stand-in host (under a minute the first time)"
started=$SECONDS
quietly cmake --build --preset native --target booklet native-host
step "built in $((SECONDS - started)) s: build/native/bin/booklet and build/native/bin/native-host"
echo >&2

booklet=build/native/bin/booklet
echo "\$ native-host tests/scenarios/ten_pages_first_pass.scenario"
build/native/bin/native-host tests/scenarios/ten_pages_first_pass.scenario
echo
echo "\$ booklet order --pages 40 --batches"
"$booklet" order --pages 40 --batches
echo
# A PDF score and its booklet, in a folder of the build tree.
mkdir -p build/run
echo "\$ booklet trial -o build/run/trial.pdf"
"$booklet" trial -o build/run/trial.pdf
echo "\$ booklet pdf build/run/trial.pdf"
"$booklet" pdf build/run/trial.pdf
echo "\$ booklet order --pages 8 --sheets"
"$booklet" order --pages 8 --sheets
