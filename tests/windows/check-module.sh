#!/usr/bin/env bash
# Checks a built plug-in module as the host and the user's machine will meet
# it, by reading the file itself:
#
#   tests/windows/check-module.sh MODULE
#
# - a 32-bit DLL whose export table names dovodiraduroz98.fxt and holds
#   exactly the six entry points, by name;
# - imports from KERNEL32, USER32, ADVAPI32 and msvcrt only, plus the host's
#   services from FINALE.EXE by ordinal only (9, 10, 14, 15, 16, 35, 41, 57,
#   58); no run-time DLL of the compiler's (libgcc_s, libstdc++,
#   libwinpthread) that the user would not have;
# - the dialog templates 20128 and 20129 exactly as in templates.rc beside
#   this script, language neutral, and the VERSIONINFO exactly as in
#   versioninfo.rc;
# - stripped, and under 64 KiB.
#
# Prints one line per deviation and exits 1 when there is any, 2 when the
# module cannot be read. Needs binutils-mingw-w64-i686 (scripts/setup.sh).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
windres=${WINDRES:-i686-w64-mingw32-windres}
nm=${NM:-i686-w64-mingw32-nm}

if (($# != 1)); then
  echo "usage: $0 MODULE" >&2
  exit 2
fi
module=$1
if [[ ! -r $module ]]; then
  echo "check-module: cannot read $module" >&2
  exit 2
fi

deviations=0
deviation() {
  echo "check-module: $module: $*"
  deviations=$((deviations + 1))
}

headers=$("$objdump" -p "$module" 2>&1) || {
  echo "check-module: $module is not a module objdump can read: $headers" >&2
  exit 2
}

# --- The file ---
grep -q 'file format pei-i386' <<<"$headers" || deviation "not a 32-bit Windows module"
grep -qx $'\tDLL' <<<"$headers" || deviation "not a DLL"
size=$(stat -c %s "$module")
((size < 65536)) || deviation "$size bytes, not under 64 KiB"
[[ $("$nm" "$module" 2>&1) == *"no symbols"* ]] || deviation "not stripped: it carries a symbol table"

# --- Exports ---
expected_exports="FinaleExtensionEnumerate
FinaleExtensionGetMenuStatus
FinaleExtensionInit
FinaleExtensionInvoke
FinaleExtensionTerminate
FinaleExtensionVersion"
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
               table && /^\t\[/ { print $NF; next }
               table { table = 0 }' <<<"$headers" | sort)
if [[ $exports != "$expected_exports" ]]; then
  deviation "exports by name $(echo $exports), expected exactly $(echo $expected_exports)"
fi
address_entries=$(awk '/^Export Address Table -- Ordinal Base/ { table = 1; next }
                       table && /^\t\[/ { n++; next }
                       table { table = 0 }
                       END { print n + 0 }' <<<"$headers")
((address_entries == 6)) || deviation "$address_entries exported addresses, expected 6 (one per entry point)"
export_name=$(awk '/^Name[ \t]/ { print $NF; exit }' <<<"$headers")
[[ $export_name == dovodiraduroz98.fxt ]] || deviation "export table names the module '$export_name', expected dovodiraduroz98.fxt"

# --- Imports ---
# One line per imported function: DLL, then "ordinal N" or "name NAME".
imports=$(awk '/^\tDLL Name: / { dll = $3; next }
               dll && /^\tvma:/ { next }
               dll && /^\t[0-9a-f]+\t/ {
                 if ($3 == "<none>") print dll, "ordinal", $2; else print dll, "name", $3
                 next }
               dll && /^[ \t]*$/ { dll = "" }' <<<"$headers")
[[ -n $imports ]] || deviation "imports nothing: the import table could not be read"
host_ordinals=" 9 10 14 15 16 35 41 57 58 "
declare -A foreign=()
while read -r dll how what; do
  [[ -n $dll ]] || continue
  case ${dll,,} in
    kernel32.dll | user32.dll | advapi32.dll | msvcrt.dll) ;;
    finale.exe)
      if [[ $how != ordinal ]]; then
        deviation "imports $what from FINALE.EXE by name; the host's services are imported by ordinal only"
      elif [[ $host_ordinals != *" $what "* ]]; then
        deviation "imports ordinal $what from FINALE.EXE, which is none of the host's services"
      fi
      ;;
    *) foreign[$dll]+=" $what" ;;
  esac
done < <(sort -u <<<"$imports")
for dll in "${!foreign[@]}"; do
  case ${dll,,} in
    libgcc_s* | libstdc++* | libwinpthread*)
      deviation "needs the compiler's run-time DLL $dll (for${foreign[$dll]}), which the user's machine does not have"
      ;;
    *) deviation "imports${foreign[$dll]} from $dll; only KERNEL32, USER32, ADVAPI32, msvcrt and FINALE.EXE are allowed" ;;
  esac
done

# --- Resources ---
resources=$("$windres" -i "$module" -O rc 2>&1) || deviation "its resources cannot be read: $resources"
# resources_of_type TYPE: the resources of that type in the dump, without
# the dump's comments and blank lines.
resources_of_type() {
  awk -v type="$1" '/^\/\*/ { comment = 1 }
                    comment { if ($0 ~ /Type: /) wanted = ($0 ~ "Type: " type "$")
                              if ($0 ~ /\*\//) comment = 0
                              next }
                    wanted && NF' <<<"$resources"
}
# same_as EXPECTED TYPE WHAT: a deviation when the resources of TYPE differ
# from the file EXPECTED beside this script.
same_as() {
  local difference
  if ! difference=$(diff <(grep -v '^//' "$here/$1" | awk NF) <(resources_of_type "$2")); then
    deviation "$3 differ from $1 (< expected, > module):"
    sed 's/^/    /' <<<"$difference"
  fi
}
same_as templates.rc dialog "dialog templates"
if grep -q '^1 VERSIONINFO' <<<"$resources"; then
  same_as versioninfo.rc version "version information"
else
  deviation "carries no VERSIONINFO resource"
fi

if ((deviations)); then
  echo "check-module: $module: $deviations deviation(s)"
  exit 1
fi
echo "check-module: $module: as shipped should be ($size bytes)"
