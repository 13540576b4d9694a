#!/usr/bin/env bash
# Takes the pictures of the plug-in's two dialogs that the README and
# docs/testing.md show, as Wine draws them: builds the Windows module and
# FINALE.EXE, plays the scenarios in docs/screenshots/ in FINALE.EXE under
# Xvfb, and turns the picture that each `snapshot "NAME"` step takes into
# docs/NAME.png.
#
#   scripts/screenshots.sh [--fresh-prefix]
#
# The pictures are drawn in a Wine prefix of the test bed's own,
# build/wine-prefix-screenshots, which draws on X; the headless prefix of the
# tests is left alone, and so is any prefix that WINEPREFIX names.
# --fresh-prefix makes that prefix anew first. Not part of the tests: it
# needs an X server and is slower.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if (($# > 1)) || [[ $# == 1 && $1 != --fresh-prefix ]]; then
  echo "usage: $0 [--fresh-prefix]" >&2
  exit 2
fi

scripts/setup.sh all

export BOOKLET_WINEPREFIX=$root/build/wine-prefix-screenshots
scripts/wine-prefix.sh ${1:+--fresh} x11 >/dev/null

cmake --preset windows >/dev/null
cmake --build --preset windows --target finale_exe plugin_module
build=build/windows

pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
# FINALE.EXE writes the pictures as Windows sees the directory: Wine's drive
# Z: is the root of the Linux file system.
windows_path="Z:${pictures//\//\\}"

# A screen as deep as a user's, so that colours come out as Wine draws them.
BOOKLET_SNAPSHOTS=$windows_path xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  scripts/wine-run.sh --x11 "$build/bin/FINALE.EXE" docs/screenshots/*.scenario >/dev/null

shopt -s nullglob
taken=("$pictures"/*.bmp)
if ((${#taken[@]} == 0)); then
  echo "$0: the scenarios took no pictures" >&2
  exit 1
fi
for bitmap in "${taken[@]}"; do
  name=$(basename "$bitmap" .bmp)
  # Without the file's dates, a picture that did not change is the same file.
  convert "$bitmap" -strip "docs/$name.png"
  echo "docs/$name.png"
done
