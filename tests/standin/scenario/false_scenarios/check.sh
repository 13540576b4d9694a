#!/usr/bin/env bash
# Plays every scenario of this folder, each false on purpose at the line
# marked "# false", with the player given (native-host, or FINALE.EXE under
# Wine), and passes only when every one of them fails, at that line:
#
#   check.sh PLAYER [ARGUMENTS...]
set -u
dir=$(cd "$(dirname "$0")" && pwd)
files=("$dir"/*.scenario)

transcript=$("$@" "${files[@]}")
status=$?
printf '%s\n' "$transcript"

problems=0
for file in "${files[@]}"; do
  line=$(grep -n '# false' "$file" | cut -d: -f1)
  if ! grep -qF "FAIL $file:$line: expected " <<<"$transcript"; then
    echo "check.sh: $file did not fail at line $line" >&2
    problems=$((problems + 1))
  fi
done
if ! grep -qx "0 passed, ${#files[@]} failed" <<<"$transcript"; then
  echo "check.sh: the summary is not \"0 passed, ${#files[@]} failed\"" >&2
  problems=$((problems + 1))
fi
if [ "$status" -ne 1 ]; then
  echo "check.sh: the player exited with $status, not 1" >&2
  problems=$((problems + 1))
fi
[ "$problems" -eq 0 ]
