#!/usr/bin/env bash
# Builds the Windows module and the stand-in FINALE.EXE, and runs the Windows
# build's tests: the module check, the probe of the Wine test bed, and every
# scenario under Wine, headless (Wine's null graphics driver, no X server).
#
#   scripts/wine-test.sh [--fresh-prefix]
#
# --fresh-prefix makes the Wine prefix anew first. Set BUILD_DIR to build
# somewhere else than build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

if [[ ${1:-} == --fresh-prefix ]]; then
  if [[ -d build/wine-prefix ]]; then
    WINEPREFIX=$PWD/build/wine-prefix wineserver -k 2>/dev/null || true
  fi
  rm -rf build/wine-prefix
fi

build=${BUILD_DIR:-build/windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure
