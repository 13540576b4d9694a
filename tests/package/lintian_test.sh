#!/usr/bin/env bash
# lintian, Debian's checker of packages, finds no error in a package; its
# warnings and notes are shown, for whoever changes the package next.
#
#   tests/package/lintian_test.sh DEB
set -uo pipefail
if (($# != 1)); then
  echo "usage: $0 DEB" >&2
  exit 2
fi
if ! command -v lintian >/dev/null; then
  echo "$0: needs lintian (scripts/setup.sh package installs it)" >&2
  exit 2
fi
# lintian's own remark on being run as root is no finding about the package.
lintian --fail-on error --display-info "$1" 2> >(grep -v 'running with root privileges' >&2)
status=$?
if ((status != 0)); then
  echo "FAIL: lintian finds errors in $1 (status $status)" >&2
  exit 1
fi
echo "lintian finds no error in $(basename "$1")"
