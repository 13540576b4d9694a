#!/usr/bin/env bash
# Takes the picture of the printing guide's page, as the release holds it,
# that the README shows: makes the page as scripts/release.sh does
# (scripts/guide-page.sh) and has headless Chromium draw its top into
# docs/guide-page.png.
#
#   scripts/guide-screenshot.sh
#
# Chromium runs with a profile of its own in a temporary folder, so the
# user's own profile is left alone. Not part of the tests: Chromium is
# installed only for this picture (scripts/setup.sh guide-screenshot).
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
# Chromium's sandbox refuses to run as root.
sandbox=()
if ((EUID == 0)); then sandbox=(--no-sandbox); fi
if ! chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/profile" --force-device-scale-factor=1 --window-size=900,1060 \
  --screenshot="$root/$picture" "file://$work/printing-guide.html" >"$work/chromium.log" 2>&1 ||
  [[ ! -s $picture ]]; then
  cat "$work/chromium.log" >&2
  echo "$me: Chromium drew no picture" >&2
  exit 1
fi
echo "$picture"
