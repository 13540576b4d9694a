#!/usr/bin/env bash
# The booklet command's sources keep to their layers, and use each other in
# one direction only:
#
# - a file of a layer includes files of its own layer and of the layers
#   below it, never above: command/ on print/ on pdf/ on base/ (and
#   backend/, the CUPS backend, beside command/);
# - no file uses, through its includes, a file that uses it back, directly
#   or round a loop: X.h with X.cpp is one unit, and the units' includes
#   must make no loop (tsort finds one).
#
#   tests/command/layers_test.sh TOOLS_BOOKLET_FOLDER
set -uo pipefail
if (($# != 1)); then
  echo "usage: $0 TOOLS_BOOKLET_FOLDER" >&2
  exit 2
fi
cd "$1" || exit 2

rank() {
  case $1 in
    base) echo 0 ;;
    pdf) echo 1 ;;
    print) echo 2 ;;
    command | backend) echo 3 ;;
    *) echo "" ;;
  esac
}

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
files=0
for file in */*.h */*.cpp; do
  layer=${file%%/*}
  own=$(rank "$layer")
  if [[ -z $own ]]; then
    echo "FAIL: $file is in $layer/, which is no layer of the command (add it to $0)" >&2
    failed=1
    continue
  fi
  files=$((files + 1))
  unit=${file%.*}
  while read -r included; do
    [[ -z $included ]] && continue
    # Headers of the plug-in's rules and of the libraries are below every layer.
    [[ -e $included ]] || continue
    other=${included%%/*}
    if (($(rank "$other") > own)); then
      echo "FAIL: $file ($layer) includes $included, of the layer $other above it" >&2
      failed=1
    fi
    [[ ${included%.*} == "$unit" ]] || echo "$unit ${included%.*}" >>"$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done

if ! loop=$(tsort "$edges" 2>&1 >/dev/null) || [[ -n $loop ]]; then
  echo "FAIL: the sources use each other round a loop:" >&2
  echo "$loop" >&2
  failed=1
fi
if ((failed)); then
  exit 1
fi
echo "$files files in their layers, and no loop among $(sort -u "$edges" | wc -l) uses"
