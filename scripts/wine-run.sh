#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the test bed's own
# prefix (see scripts/wine-prefix.sh: build/wine-prefix or
# BOOKLET_WINEPREFIX; WINEPREFIX is ignored), with no screen (the null
# graphics driver), or on $DISPLAY with --x11 (for instance inside xvfb-run,
# for screenshots). Exits with the program's status, or 2 when the prefix
# cannot be used.
#
#   scripts/wine-run.sh [--x11] PROGRAM [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=null
if [[ ${1:-} == --x11 ]]; then
  mode=x11
  shift
fi
if (($# == 0)); then
  echo "usage: $0 [--x11] PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
prefix=$("$root/scripts/wine-prefix.sh" "$mode") || exit 2
export WINEPREFIX=$prefix WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
if [[ $mode == null ]]; then unset DISPLAY; fi
# Wine's background processes (its server, desktop and services) inherit the
# standard streams of the program that starts them and keep them open for a
# while after it ends, which would keep a caller that reads this program's
# output waiting: start them first, detached.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
if [[ $mode == null ]]; then exec wine "$@"; fi
# The prefix's desktop process holds on to the X server; end it with the
# program, before whoever started the X server takes it away.
status=0
wine "$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
