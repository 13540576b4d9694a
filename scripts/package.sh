#!/usr/bin/env bash
# Builds the booklet command's Debian package from the native build and
# writes dist/booklet_VERSION_ARCH.deb (VERSION the plug-in's, ARCH the
# machine's as Debian names it).
#
#   scripts/package.sh
#
# The package (tools/booklet/package.cmake) is made by CPack from the native
# build (preset native): the command, its manual page, its bash completion and
# the printing guide, with the dependencies that dpkg-shlibdeps reads from the
# binaries. It installs what it needs (scripts/setup.sh package) and builds
# only what the package holds. Install the package with
# `apt install ./dist/booklet_VERSION_ARCH.deb`. The test command builds and
# checks it too (tests/package/).
set -euo pipefail
cd "$(dirname "$0")/.."
me=scripts/package.sh

step() { echo "$me: $*" >&2; }

scripts/setup.sh package >&2
step "building the booklet command in build/native"
cmake --preset native >/dev/null
cmake --build --preset native --target booklet booklet_manual booklet_package_changelog >/dev/null
step "making the package"
log=build/native/package/cpack.log
mkdir -p build/native/package
if ! cpack --config build/native/CPackConfig.cmake >"$log" 2>&1; then
  cat "$log" >&2
  step "cpack could not make the package"
  exit 1
fi
# plugin_version, as the build made it.
source build/native/plugin-identity.sh
deb=booklet_${plugin_version}_$(dpkg --print-architecture).deb
mkdir -p dist
cp "build/native/package/$deb" dist/
dpkg-deb --info "dist/$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p' >&2
echo "dist/$deb"
