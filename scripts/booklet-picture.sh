#!/usr/bin/env bash
# Takes the picture of a booklet's first sheet that the README shows: engraves
# the eight-page piano score docs/screenshots/eight-studies.ly with LilyPond,
# makes its booklet with `booklet pdf`, and draws the booklet's first two
# pages, the sheet's front and back, with poppler's pdftoppm into
# docs/booklet-sheet.png.
#
#   scripts/booklet-picture.sh
#
# Not part of the tests; it installs what it uses (scripts/setup.sh
# booklet-picture) and builds the booklet command (preset native).
set -euo pipefail
cd "$(dirname "$0")/.."
me=booklet-picture.sh

if (($# != 0)); then
  echo "usage: $0" >&2
  exit 2
fi

scripts/setup.sh booklet-picture >&2
cmake --preset native >/dev/null
cmake --build --preset native --target booklet >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lilypond --silent -o "$work/score" docs/screenshots/eight-studies.ly
build/native/bin/booklet pdf "$work/score.pdf" -o "$work/booklet.pdf" >&2
# The front and the back of the first sheet, each with a grey edge, the
# front above.
pdftoppm -png -scale-to 880 -f 1 -l 2 "$work/booklet.pdf" "$work/side"
convert "$work"/side-*1.png "$work"/side-*2.png -bordercolor '#888888' -border 1 \
  -background white -gravity north -splice 0x12 -append -strip docs/booklet-sheet.png
echo "$me: wrote docs/booklet-sheet.png" >&2
