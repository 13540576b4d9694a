#!/usr/bin/env bash
# Builds everything and runs every test: the native unit and scenario tests,
# and the Windows build of the plug-in code.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

cmake --preset windows >/dev/null
cmake --build --preset windows
