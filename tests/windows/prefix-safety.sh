#!/usr/bin/env bash
# The test bed's scripts leave alone a Wine prefix that is not their own: a
# user's folder named by WINEPREFIX is ignored, and one named by
# BOOKLET_WINEPREFIX is refused with exit status 2; either way every file in
# it, and the folder itself, comes out as it was.
#
#   tests/windows/prefix-safety.sh PARENT FINALE.EXE
#
# PARENT is an existing folder (the build tree's) in which the test makes a
# work folder of its own with mktemp; it removes that folder, and nothing
# else, when it ends. The test bed's prefix must be ready (the ctest fixture
# makes it).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if (($# != 2)); then
  echo "usage: $0 PARENT FINALE.EXE" >&2
  exit 2
fi
parent=$1
finale=$2
if [[ ! -d $parent ]]; then
  echo "$0: $parent is not an existing folder" >&2
  exit 2
fi

# The work folder is made here and carries a marker; only a folder with the
# marker is removed, so a folder of the caller's never is.
work=$(mktemp -d "$parent/prefix-safety.XXXXXX") || exit 2
mark=$work/.prefix-safety-work
touch "$mark" || exit 2
remove_work() { if [[ -f $mark ]]; then rm -rf -- "$work"; fi; }
trap remove_work EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

users=$work/users-wine
mkdir -p "$users/drive_c/users/me"
echo "the user's own registry" >"$users/system.reg"
echo "a letter" >"$users/drive_c/users/me/letter.txt"
touch -d '2001-02-03 04:05:06' "$users/system.reg" "$users/drive_c/users/me/letter.txt"

# Every name, size, time, mode and content below the folder, the folder too.
state() {
  (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -print0 | sort -z |
    xargs -0 sha256sum)
}
before=$(state "$users")

testbed=${BOOKLET_WINEPREFIX:-$root/build/wine-prefix}
failures=0
# wine_env|command|status|what the output must hold (empty: anything)
while IFS='|' read -r wine_env command expected_status expected_text; do
  [[ -z $wine_env || $wine_env == \#* ]] && continue
  command=${command//FINALE/$finale}
  expected_text=${expected_text//TESTBED/$testbed}
  # shellcheck disable=SC2086 # the table's words are split on purpose
  output=$(cd "$root" && env ${wine_env//USERS/$users} $command 2>&1)
  status=$?
  row="[$wine_env $command]"
  failed=$failures
  if ((status != expected_status)); then
    echo "$row expected exit status $expected_status, got $status"
    failures=$((failures + 1))
  fi
  if [[ -n $expected_text && $output != *"$expected_text"* ]]; then
    echo "$row expected \"$expected_text\" in what it said"
    failures=$((failures + 1))
  fi
  if [[ $(state "$users") != "$before" ]]; then
    echo "$row changed the user's folder"
    failures=$((failures + 1))
    before=$(state "$users")
  fi
  if ((failures > failed)); then printf '%s\n' "--- what it said:" "$output"; fi
done <<'TABLE'
# The user's prefix in WINEPREFIX: the test bed works in its own.
WINEPREFIX=USERS|scripts/wine-prefix.sh|0|TESTBED
WINEPREFIX=USERS|scripts/wine-prefix.sh --wait|0|
WINEPREFIX=USERS|scripts/wine-run.sh FINALE --describe|0|version 0x03800000
# The user's prefix named as the test bed's: refused, whatever is asked.
BOOKLET_WINEPREFIX=USERS|scripts/wine-prefix.sh|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS|scripts/wine-prefix.sh --fresh|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS|scripts/wine-prefix.sh --wait|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS|scripts/wine-prefix.sh x11|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS WINEPREFIX=USERS|scripts/wine-run.sh FINALE --describe|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS|scripts/wine-run.sh --x11 FINALE --describe|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS/drive_c|scripts/wine-prefix.sh|2|is not a Wine prefix of the test bed
BOOKLET_WINEPREFIX=USERS/system.reg|scripts/wine-prefix.sh|2|is not a folder
BOOKLET_WINEPREFIX=relative/prefix|scripts/wine-prefix.sh|2|must be an absolute path
TABLE

if ((failures)); then exit 1; fi
echo "the user's folder came out untouched"
