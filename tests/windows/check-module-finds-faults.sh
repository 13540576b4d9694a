#!/usr/bin/env bash
# The module check must refuse a module with faults, naming each of them.
#
#   tests/windows/check-module-finds-faults.sh FAULTY_MODULE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$("$here/check-module.sh" "$1")
status=$?
failures=0
if ((status != 1)); then
  echo "expected exit status 1, got $status"
  failures=1
fi
# What the faulty probe module does wrong, and what the check must say.
while IFS='|' read -r fault finding; do
  if ! grep -qF -- "$finding" <<<"$output"; then
    echo "not found: $fault (expected \"$finding\")"
    failures=$((failures + 1))
  fi
done <<'TABLE'
an export beside the six|ProbeDivide, expected exactly
an import from the host by name|imports HostByName@4 from FINALE.EXE by name
an ordinal the host does not serve|imports ordinal 99 from FINALE.EXE
a foreign DLL|imports GetStockObject from GDI32.dll
the compiler's run-time as a DLL|needs the compiler's run-time DLL libgcc_s_dw2-1.dll
a radio button's style|<   CONTROL "S&ingle pass", 104, "BUTTON", 0x50000109, 18, 48, 94, 10
a button's rectangle|>   CONTROL "&New Sequence", 153, "BUTTON", 0x50010000, 125, 98, 60, 15
no version record|carries no VERSIONINFO resource
symbols left in|not stripped
too large|not under 64 KiB
TABLE
if ((failures)); then
  printf '%s\n' "--- what the check said:" "$output"
  exit 1
fi
echo "the check named every fault"
