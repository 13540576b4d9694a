#!/usr/bin/env bash
# Makes the Wine prefix that the Windows module's tests run in, and picks how
# Wine draws windows there.
#
#   scripts/wine-prefix.sh [null|x11]
#
# null (the default) needs no X server: windows exist and work, nothing is
# drawn. x11 draws on $DISPLAY (an Xvfb for screenshots). Prints the prefix's
# path. The prefix lives in build/wine-prefix unless WINEPREFIX names another;
# it is made once and then reused, so a second call returns at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-null}
case $mode in null | x11) ;; *) echo "usage: $0 [null|x11]" >&2; exit 2 ;; esac

export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
export WINEARCH=win32
# No prompts for the .NET and HTML engines, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

ready=$WINEPREFIX/.booklet-ready
# Raise this when the making below changes: older prefixes are then made anew.
recipe=2
graphics=$WINEPREFIX/.booklet-graphics

# Runs regedit on a .reg text given on standard input.
import_registry() {
  local file
  file=$(mktemp --suffix=.reg)
  cat >"$file"
  wine regedit /S "$(winepath -w "$file")"
  rm -f "$file"
}

if [[ $(cat "$ready" 2>/dev/null) != "$recipe" ]]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Making the prefix opens no window that anybody needs to see.
  DISPLAY= wineboot --init >/dev/null 2>&1
  wineserver -w
  # The dialogs' faces; without them text falls back to another font and the
  # caption buttons show letters.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # Without a window manager (Xvfb), every closing window would stall about
  # two seconds while Wine waits for one.
  import_registry <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

; A crash prints its backtrace and ends the run instead of waiting for
; somebody to close a dialog.
[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  rm -f "$graphics"
  echo "$recipe" >"$ready"
fi

if [[ $(cat "$graphics" 2>/dev/null) != "$mode" ]]; then
  # The desktop process keeps the driver it started with: stop the prefix's
  # processes so that the next program starts a desktop with the new one.
  wineserver -k 2>/dev/null || true
  if [[ $mode == null ]]; then
    import_registry <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"
REG
  else
    import_registry <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"=-
REG
  fi
  wineserver -w
  echo "$mode" >"$graphics"
fi

echo "$WINEPREFIX"
