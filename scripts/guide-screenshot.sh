#!/usr/bin/env bash
# Takes the picture of the printing guide's page, as the release holds it,
# that docs/testing.md shows: makes the page as scripts/release.sh does
# (scripts/guide-page.sh), has headless Chromium draw the whole page, with
# every picture in it, and cuts the drawing after the page's end into
# docs/guide-page.png.
#
#   scripts/guide-screenshot.sh
#
# Chromium runs with a profile of its own in a temporary folder, so the
# user's own profile is left alone. Not part of the tests: Chromium is
# installed only for this picture, with ImageMagick, which finds where the
# page ends (scripts/setup.sh guide-screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=guide-screenshot.sh

if (($# != 0)); then
  echo "usage: $0" >&2
  exit 2
fi

scripts/setup.sh guide-screenshot >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/guide-page.sh "$work/printing-guide.html"

picture=docs/guide-page.png
rm -f "$picture"
# A window taller than the page: Chromium draws no more than its window.
height=9000
# Chromium's sandbox refuses to run as root.
sandbox=()
if ((EUID == 0)); then sandbox=(--no-sandbox); fi
drawn=$work/drawn.png
if ! chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/profile" --force-device-scale-factor=1 --window-size=900,$height \
  --screenshot="$drawn" "file://$work/printing-guide.html" >"$work/chromium.log" 2>&1 ||
  [[ ! -s $drawn ]]; then
  cat "$work/chromium.log" >&2
  echo "$me: Chromium drew no picture" >&2
  exit 1
fi
# The last row that is not white, found in the drawing framed in white (one
# pixel), and as much white below it as the page has above its first line.
read -r top bottom < <(convert "$drawn" -bordercolor white -border 1 -trim \
  -format '%[fx:page.y-1] %[fx:page.y-1+h]\n' info:)
end=$((bottom + top))
if ((end >= height)); then
  echo "$me: the page is longer than the window of $height pixels; make it taller" >&2
  exit 1
fi
convert "$drawn" -crop "900x$end+0+0" +repage "$root/$picture"
echo "$picture"
