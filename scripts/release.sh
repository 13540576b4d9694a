#!/usr/bin/env bash
# Builds the Windows module for a release and writes dist/: a zip holding the
# module, README.txt for users, the printing guide as one page that opens
# offline in a browser (scripts/guide-page.sh) and the repository's LICENSE,
# and SHA256SUMS.
#
#   scripts/release.sh
#
# The module is built twice (preset windows), from the checkout and from a
# copy of it in another folder, and the release is refused when the two
# differ: anybody who builds the same commit gets the same file. The module
# must pass tests/windows/check-module.sh. The zip is reproducible too: its
# files are in name order and carry the commit's time, so that the same
# commit always gives the same archive; each copy of the sources packs its
# own README.txt and guide page, and the two archives must be the same. The
# archive is read back and must hold exactly those four files: a download
# without its license, or with a file it should not carry, is refused.
# Exits 1 when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=scripts/release.sh

step() { echo "$me: $*" >&2; }

scripts/setup.sh release >&2

if ! commit=$(git rev-parse --short HEAD 2>/dev/null); then
  step "needs a git checkout: the archive carries the commit's time"
  exit 2
fi
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  step "warning: the working tree has changes that are not committed; the archive holds them"
fi
# The time of every file in the archive.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}

work=build/release
rm -rf "$work"
mkdir -p "$work"

# The files of the checkout as git sees them: tracked, and new ones that are
# not ignored.
copy_sources() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$1"
}

# build SOURCE_DIR BUILD_DIR: the module alone, with the windows preset.
build() {
  step "building the module in $2"
  (cd "$1" && cmake --preset windows -B "$root/$2" >/dev/null &&
    cmake --build "$root/$2" --target plugin_module >/dev/null)
}

build . "$work/first"
# The product's name and version and the module's file name, as the build
# made them (plugin_product, plugin_version, plugin_module_file).
source "$work/first/plugin-identity.sh"
module_name=$plugin_module_file
product=$plugin_product
version=$plugin_version
archive=tarvik-booklet-$version-win32.zip
guide_page=printing-guide.html
copy_sources "$work/second/elsewhere/sources"
# A build that takes in the time of day, or the time that SOURCE_DATE_EPOCH
# gives, must show here.
sleep 1
SOURCE_DATE_EPOCH=1 build "$work/second/elsewhere/sources" "$work/second/build"
first=$work/first/bin/$module_name
second=$work/second/build/bin/$module_name
if ! cmp -s "$first" "$second"; then
  step "two builds of the same sources differ; no release"
  cmp -l "$first" "$second" | head -n 20 >&2
  exit 1
fi
step "the two builds are the same, byte for byte"

if ! check=$(tests/windows/check-module.sh "$first"); then
  printf '%s\n' "$check" >&2
  step "the module fails its check; no release"
  exit 1
fi

# pack MODULE ZIP SOURCES: the archive, from files of fixed time and mode, in
# name order, without the extra fields that hold the packer's user and time
# zone. README.txt and the guide's page come from SOURCES.
pack() {
  local staging
  staging=$(dirname "$2")/staging
  mkdir -p "$staging"
  cp "$1" "$staging/$module_name"
  sed -e "s/@PRODUCT@/$product/g" -e "s/@VERSION@/$version/g" \
    -e "s/@MODULE@/$module_name/g" -e "s/@ARCHIVE@/$archive/g" \
    -e "s/@GUIDE@/$guide_page/g" \
    -e 's/$/\r/' "$3/scripts/release-readme.txt" >"$staging/README.txt"
  if ! "$3/scripts/guide-page.sh" "$staging/$guide_page"; then
    step "the printing guide's page cannot be made; no release"
    exit 1
  fi
  # Whoever gets the module gets the terms it comes under.
  if [[ ! -f $3/LICENSE ]]; then
    step "the sources in $3 have no LICENSE, which every download carries; no release"
    exit 1
  fi
  cp "$3/LICENSE" "$staging/"
  chmod 0644 "$staging"/*
  touch -d "@$epoch" "$staging"/*
  (cd "$staging" && find . -type f -printf "%P\n" | LC_ALL=C sort | TZ=UTC zip -X -q "$root/$2" -@)
}

# check_contents ZIP: the archive holds exactly the files a download carries.
check_contents() {
  local expected held
  expected=$(printf '%s\n' LICENSE README.txt "$guide_page" "$module_name" | LC_ALL=C sort)
  held=$(unzip -Z1 "$1")
  if [[ $held != "$expected" ]]; then
    step "$1 holds other files than a download carries; no release"
    diff <(echo "$expected") <(echo "$held") | sed 's/^/  /' >&2 || true
    exit 1
  fi
}

pack "$first" "$work/first/$archive" .
check_contents "$work/first/$archive"
pack "$second" "$work/second/$archive" "$work/second/elsewhere/sources"
if ! cmp -s "$work/first/$archive" "$work/second/$archive"; then
  step "two archives of the same module differ; no release"
  exit 1
fi

mkdir -p dist
cp "$work/first/$archive" dist/
(cd dist && sha256sum "$archive" >SHA256SUMS)
step "commit $commit, $product $version"
(cd dist && unzip -l "$archive" | sed 's/^/  /' >&2)
echo "dist/$archive"
echo "dist/SHA256SUMS"
