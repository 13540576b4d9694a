#!/usr/bin/env bash
# The main job: builds the native stand-in build and plays a bundled user
# story against the plug-in, printing what the user would see.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >&2

cmake --preset native >/dev/null
cmake --build --preset native >/dev/null

booklet=build/native/bin/booklet
echo "\$ booklet run tests/scenarios/ten_pages_first_pass.scenario"
"$booklet" run tests/scenarios/ten_pages_first_pass.scenario
echo
echo "\$ booklet order --pages 40 --batches"
"$booklet" order --pages 40 --batches
