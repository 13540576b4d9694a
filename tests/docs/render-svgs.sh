#!/usr/bin/env bash
# Renders every SVG picture below DIR with rsvg-convert, as a browser would
# draw it in the guide, and fails naming each picture that does not render
# (rsvg-convert fails or complains) or that refers to a file or address
# outside itself (the release's guide page carries its pictures inline and
# must work offline).
#
#   tests/docs/render-svgs.sh DIR
set -euo pipefail
me=render-svgs.sh

if (($# != 1)) || [[ ! -d $1 ]]; then
  echo "usage: $me DIR" >&2
  exit 2
fi
if ! command -v rsvg-convert >/dev/null; then
  echo "$me: needs rsvg-convert: scripts/setup.sh native installs it (librsvg2-bin)" >&2
  exit 2
fi

mapfile -d '' pictures < <(find "$1" -name '*.svg' -print0 | LC_ALL=C sort -z)
if ((${#pictures[@]} == 0)); then
  echo "$me: no SVG picture below $1" >&2
  exit 1
fi

drawn=$(mktemp)
trap 'rm -f "$drawn"' EXIT
failed=0
for picture in "${pictures[@]}"; do
  if ! complaints=$(rsvg-convert -o "$drawn" "$picture" 2>&1) || [[ -n $complaints ]]; then
    echo "$me: $picture does not render: ${complaints:-rsvg-convert failed}" >&2
    failed=1
  elif [[ $(head -c 8 "$drawn" | od -An -tx1 | tr -d ' \n') != 89504e470d0a1a0a ]]; then
    echo "$me: $picture renders to no picture" >&2
    failed=1
  elif grep -n 'href\|url(' "$picture" >&2; then
    echo "$me: $picture refers to something outside itself (above)" >&2
    failed=1
  else
    echo "$picture renders"
  fi
done
exit "$failed"
