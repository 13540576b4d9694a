#!/usr/bin/env bash
# Makes the booklet command's Debian package from a native build, as
# scripts/package.sh does, into a folder of its own, and requires its file
# name: booklet_VERSION_ARCH.deb, with the plug-in's version.
#
#   tests/package/build_package.sh CPACK BUILD OUT
#
# OUT is made anew; the package is OUT/booklet_VERSION_ARCH.deb.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 CPACK BUILD OUT" >&2
  exit 2
fi
cpack=$1
build=$2
out=$3

rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
# plugin_version, as the build made it.
source "$build/plugin-identity.sh"
deb=$out/booklet_${plugin_version}_$(dpkg --print-architecture).deb
if [[ ! -f $deb ]]; then
  echo "FAIL: no $deb; cpack made:" >&2
  ls "$out" >&2
  exit 1
fi
echo "$deb"
