#!/usr/bin/env bash
# Builds everything and runs every test: the native unit and scenario tests
# (among them the booklet command's Debian package, built and checked with
# lintian: tests/package/), the Windows module with its check and every
# scenario under Wine, the same native tests again under ASan and UBSan, 45
# seconds of each fuzz target, and the release, which builds the module twice
# in two folders and fails when the two differ. What CI runs (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh all

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

scripts/wine-test.sh

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

fuzz/run.sh 45

scripts/release.sh
