#!/usr/bin/env bash
# Builds the Windows module and the stand-in FINALE.EXE (preset windows), and
# runs the Windows build's tests: the module check, the probe of the Wine test
# bed, and every scenario under Wine, headless (Wine's null graphics driver,
# no X server), in the test bed's own Wine prefix (scripts/wine-prefix.sh).
#
#   scripts/wine-test.sh [--fresh-prefix]
#
# --fresh-prefix makes the Wine prefix anew first. The tests run side by
# side, four at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# > 1)) || [[ $# == 1 && $1 != --fresh-prefix ]]; then
  echo "usage: $0 [--fresh-prefix]" >&2
  exit 2
fi

scripts/setup.sh all

# The prefix first, so that a folder the test bed must not touch is refused
# before anything is built.
scripts/wine-prefix.sh ${1:+--fresh} null >/dev/null

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows --parallel 4
