#!/usr/bin/env bash
# The main job: builds the native stand-in build and shows the plug-in at work
# on a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >&2

cmake --preset native >/dev/null
cmake --build --preset native >/dev/null

booklet=build/native/bin/booklet
echo "\$ booklet order --pages 10 --blank 10 --pass first"
"$booklet" order --pages 10 --blank 10 --pass first
echo "\$ booklet order --pages 40 --batches"
"$booklet" order --pages 40 --batches
