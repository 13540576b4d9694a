#!/usr/bin/env bash
# Writes the printing guide, docs/printing.md, as one HTML page: it opens
# with a double click in any browser, offline, with its pictures inline and
# no script.
#
#   scripts/guide-page.sh OUT.html                  the Windows release's page
#   scripts/guide-page.sh --with-command OUT.html   the booklet command's page,
#                                                   for its Debian package
#
# The Markdown becomes HTML with cmark-gfm and its table extension, inside the
# fixed head of scripts/guide-page.html. The page is made from the folder
# that holds this script, so a copy of the sources makes its own page. In the
# release's download there is no `booklet` command, so each example block
# keeps what it shows and drops its `$ booklet ...` line, and the part on the
# command's own way to print a PDF score is left out; the command's package
# keeps both. Each picture (docs/pictures/*.svg) goes into the page as a
# data: address. The page holds no date and no path: the same sources give
# the same bytes. Exits 1 when the page would refer to anything outside
# itself.
set -euo pipefail
me=guide-page.sh
with_command=0
if [[ ${1-} == --with-command ]]; then
  with_command=1
  shift
fi
if (($# != 1)) || [[ $1 == -* ]]; then
  echo "usage: $0 [--with-command] OUT.html" >&2
  exit 2
fi
out=$1
sources=$(cd "$(dirname "$0")/.." && pwd)
guide=$sources/docs/printing.md

if ! command -v cmark-gfm >/dev/null; then
  echo "$me: needs cmark-gfm: scripts/setup.sh release installs it" >&2
  exit 2
fi

# For the release, the example blocks without their command lines, and
# without the part on the booklet command, between its two marks; the marks
# themselves are for this script alone.
body=$(awk -v command="$with_command" '
    /^<!-- The booklet command.s part/ { part = 1; next }
    /^<!-- End of the booklet command.s part/ { part = 0; next }
    /^```/ { block = !block }
    command || (!part && !(block && /^\$ booklet /))' "$guide" |
  cmark-gfm --extension table --to html)

# The release's download holds no `booklet` command to run.
if ((!with_command)) && grep -n '\$ booklet' <<<"$body" >&2; then
  echo "$me: the page would still tell the reader to run the booklet command (above)" >&2
  exit 1
fi

# Each picture inline. cmark-gfm writes an image as <img src="ADDRESS" ...>.
while read -r address; do
  picture=$sources/docs/$address
  if [[ $address != pictures/*.svg || ! -f $picture ]]; then
    echo "$me: the guide shows $address, which is no picture in docs/pictures/" >&2
    exit 1
  fi
  body=${body//"src=\"$address\""/"src=\"data:image/svg+xml;base64,$(base64 -w 0 "$picture")\""}
done < <(grep -o '<img src="[^"]*"' <<<"$body" | sed 's/^<img src="//; s/"$//' | LC_ALL=C sort -u)

# Nothing that reaches outside the page: every link goes to a place in it or
# to a web address, every picture is inline, and there is no script.
outside=$(grep -o -e '\(href\|src\)="[^"#][^"]*"' -e '<script' <<<"$body" |
  grep -v -e '^href="https\?://' -e '^src="data:image/svg+xml;base64,' || true)
if [[ -n $outside ]]; then
  echo "$me: the page would refer to something that the download does not hold:" >&2
  sed 's/^/  /' <<<"$outside" >&2
  exit 1
fi

template=$sources/scripts/guide-page.html
{
  sed '/^@BODY@$/,$d' "$template"
  printf '%s\n' "$body"
  sed '1,/^@BODY@$/d' "$template"
} >"$out"
