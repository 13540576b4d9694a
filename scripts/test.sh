#!/usr/bin/env bash
# Builds everything and runs every test: the native unit and scenario tests
# (among them the booklet command's Debian package, built and checked with
# lintian: tests/package/), the Windows module with its check and every
# scenario under Wine, the same native tests again under ASan and UBSan, 20
# seconds of each fuzz target, and the release, which builds the module twice
# in two folders and fails when the two differ. What CI runs (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh all

# How long each phase took, said at the end (docs/testing.md keeps the
# figures of a fresh clone).
phases=()
started=$SECONDS
phase() {
  phases+=("$1: $((SECONDS - started)) s")
  started=$SECONDS
}
trap 'printf "test.sh: %s\n" "${phases[@]}"' EXIT

cmake --preset native >/dev/null
cmake --build --preset native
phase "native build"
ctest --preset native
phase "native tests"

# The Windows build and its tests under Wine run beside the sanitizer build:
# Wine spends most of its time starting processes, not computing, and the
# two share nothing (each has its own build folder; the Wine prefix is the
# test bed's own). What Wine printed follows the sanitizer tests.
mkdir -p build
wine_log=build/wine-test.log
setsid scripts/wine-test.sh >"$wine_log" 2>&1 &
wine=$!
# A failure below leaves no Wine run behind: the run is a process group of
# its own, stopped whole.
trap 'kill -- "-$wine" 2>/dev/null || true; printf "test.sh: %s\n" "${phases[@]}"' EXIT

cmake --preset asan >/dev/null
cmake --build --preset asan
phase "sanitizer build (the Windows build and Wine beside it)"
ctest --preset asan
phase "sanitizer tests"

wine_status=0
wait "$wine" || wine_status=$?
phase "the rest of the Wine run"
trap 'printf "test.sh: %s\n" "${phases[@]}"' EXIT
echo "== scripts/wine-test.sh (run beside the sanitizer build)"
cat "$wine_log"
if ((wine_status != 0)); then
  echo "scripts/wine-test.sh failed with status $wine_status" >&2
  exit "$wine_status"
fi

# A short run: in its 20 seconds each target replays its seeds and what
# earlier runs here found, then fuzzes for the rest, enough to catch a change
# that breaks on a seed or soon after; long runs are by hand (docs/testing.md).
fuzz/run.sh 20
phase "fuzz build and runs"

scripts/release.sh
phase "release"
