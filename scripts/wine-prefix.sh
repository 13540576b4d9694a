#!/usr/bin/env bash
# Makes the Wine prefix that the Windows module's tests run in, picks how
# Wine draws windows there, and prints the prefix's path.
#
#   scripts/wine-prefix.sh [--fresh] [null|x11]
#   scripts/wine-prefix.sh --wait
#
# null (the default) needs no X server: windows exist and work, nothing is
# drawn. x11 draws on $DISPLAY (an Xvfb for screenshots). The prefix is made
# once and then reused, so a second call returns at once; --fresh makes it
# anew. --wait waits until the prefix's programs have ended.
#
# The prefix is the test bed's own: build/wine-prefix, or the folder that
# BOOKLET_WINEPREFIX names (an absolute path). WINEPREFIX is ignored, so that
# the user's own Wine installation is never used. The test bed changes or
# deletes only a folder that it made itself, the one holding its marker file
# .booklet-prefix; it makes a prefix in a folder that does not exist yet or is
# empty, and refuses any other folder with exit status 2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
me=scripts/wine-prefix.sh

usage() {
  echo "usage: $me [--fresh] [null|x11]" >&2
  echo "       $me --wait" >&2
  exit 2
}

fresh=0
wait_only=0
mode=null
case ${1:-} in
  --fresh) fresh=1; shift ;;
  --wait) wait_only=1; shift; (($# == 0)) || usage ;;
esac
if (($#)); then
  case $1 in null | x11) mode=$1 ;; *) usage ;; esac
  shift
fi
(($# == 0)) || usage

prefix=${BOOKLET_WINEPREFIX:-$root/build/wine-prefix}
if [[ $prefix != /* ]]; then
  echo "$me: BOOKLET_WINEPREFIX must be an absolute path, not \"$prefix\"" >&2
  exit 2
fi
prefix=$(realpath -m "$prefix")

# The marker, and what it holds once the prefix is made. Raise the recipe
# when the making below changes: older prefixes of the test bed are then made
# anew. (.booklet-ready marks the prefixes of earlier versions.)
marker=$prefix/.booklet-prefix
old_marker=$prefix/.booklet-ready
recipe=3
graphics=$prefix/.booklet-graphics

ours() { [[ -f $marker || -f $old_marker ]]; }

# Refuses, with exit status 2, a folder that the test bed must not touch.
check_folder() {
  if [[ -e $prefix && ! -d $prefix ]]; then
    echo "$me: $prefix is not a folder; leaving it alone" >&2
    exit 2
  fi
  if [[ -d $prefix ]] && ! ours && [[ -n $(ls -A "$prefix") ]]; then
    cat >&2 <<EOF
$me: $prefix is not a Wine prefix of the test bed (it has no
$(basename "$marker") marker), so the test bed leaves it alone. Name an empty or
new folder with BOOKLET_WINEPREFIX, or leave that unset to use build/wine-prefix.
EOF
    exit 2
  fi
}

# From here on every Wine command works in the test bed's prefix only.
export WINEPREFIX=$prefix
export WINEARCH=win32
# No prompts for the .NET and HTML engines, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

if ((wait_only)); then
  check_folder
  if [[ -d $prefix ]]; then wineserver -w; fi
  exit 0
fi

# Tests that start side by side all come here: one of them makes the prefix
# or switches its graphics, the others wait for it. The lock is on the
# folder that holds the prefix, so that no file is left beside it. Wine's
# server outlives this script: it must not inherit the lock.
mkdir -p "$(dirname "$prefix")"
exec 9<"$(dirname "$prefix")"
flock 9
check_folder
wine() { command wine "$@" 9<&-; }
wineboot() { command wineboot "$@" 9<&-; }
winepath() { command winepath "$@" 9<&-; }
wineserver() { command wineserver "$@" 9<&-; }

# Runs regedit on a .reg text given on standard input.
import_registry() {
  local file
  file=$(mktemp --suffix=.reg)
  cat >"$file"
  wine regedit /S "$(winepath -w "$file")"
  rm -f "$file"
}

if ((fresh)) || [[ $(cat "$marker" 2>/dev/null) != "$recipe" ]]; then
  if [[ -d $prefix ]] && ours; then
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  fi
  # An empty folder that somebody made for the prefix stays; its content is
  # the test bed's from now on.
  mkdir -p "$prefix"
  echo making >"$marker"
  # Making the prefix opens no window that anybody needs to see.
  DISPLAY='' wineboot --init >/dev/null 2>&1
  wineserver -w
  # The dialogs' faces; without them text falls back to another font and the
  # caption buttons show letters.
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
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
  echo "$recipe" >"$marker"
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

echo "$prefix"
