#!/usr/bin/env bash
# Installs what the builds need on a Debian machine (run as root), and only
# what is missing, so it is quick when everything is there.
#
#   scripts/setup.sh native   the native build: the `booklet` command (on
#                             libqpdf and libcups), the unit and scenario
#                             tests (what scripts/run.sh needs)
#   scripts/setup.sh release  the Windows module and its release archive
#                             (what scripts/release.sh needs): mingw-w64, zip,
#                             and cmark-gfm for the guide's page
#   scripts/setup.sh package  the native build, and what makes and checks the
#                             command's Debian package (scripts/package.sh and
#                             tests/package/): cmark-gfm for the guide's page,
#                             dpkg-dev, lintian, groff and man-db for the
#                             manual page, bash-completion
#   scripts/setup.sh [all]    everything, for scripts/test.sh: the above, the
#                             readers and the engraver that the
#                             tests of `booklet pdf` use (qpdf, poppler-utils,
#                             lilypond), the CUPS scheduler and its programs
#                             that the tests of `booklet print` run a private
#                             one of, clang and its sanitizer runtime,
#                             32-bit Wine, Xvfb and ImageMagick for the
#                             screenshots
#   scripts/setup.sh booklet-picture  the native build, LilyPond, which
#                             engraves a score, poppler-utils, which draws its
#                             booklet, and ImageMagick (scripts/booklet-picture.sh)
#   scripts/setup.sh guide-screenshot  cmark-gfm, which makes the guide's
#                             page, Chromium, which draws it, and ImageMagick,
#                             which cuts the drawing (scripts/guide-screenshot.sh)
#   scripts/setup.sh bench    what the booklet PDF benchmark measures against
#                             and engraves with (bench/booklet_pdf_bench.sh);
#                             never part of the test command
set -euo pipefail

# The native build; `booklet pdf` is built on libqpdf, which pkg-config
# finds, and `booklet print` on libcups; its tests render the guide's
# pictures (rsvg-convert).
native=(cmake ninja-build g++ pkg-config libqpdf-dev zlib1g-dev libcups2-dev libgtest-dev
  libbenchmark-dev librsvg2-bin)
# The Windows module and its release archive, which holds the printing guide
# as a page that cmark-gfm makes.
module=(g++-mingw-w64-i686 binutils-mingw-w64-i686 zip unzip cmark-gfm)
# The command's Debian package: cmark-gfm makes the guide's page, dpkg-dev
# reads the binaries' dependencies (dpkg-shlibdeps), and its tests run
# lintian, render the manual page (groff, man-db) and complete command lines
# (bash-completion).
package=(cmark-gfm dpkg-dev lintian groff man-db bash-completion)
# The booklet PDF benchmark: the plain rewrite (qpdf), the peers (pdfjam
# with the LaTeX packages it needs; pdftops, psutils and ghostscript's
# ps2pdf), LilyPond for the scores, GNU time for the peak memory and
# valgrind to count instructions.
bench=(qpdf texlive-extra-utils texlive-latex-recommended psutils ghostscript poppler-utils
  lilypond time valgrind)
everything=(
  "${native[@]}"
  "${module[@]}"
  "${package[@]}"
  # The tests of `booklet pdf`: qpdf checks what it writes, poppler's
  # pdftotext reads it, and LilyPond engraves a real score for it.
  qpdf poppler-utils lilypond
  # The tests of `booklet print`: a CUPS scheduler of their own (cupsd),
  # whose queues lpadmin makes and cupsreject and cupsdisable stop; the
  # filters that a real queue runs, and ipptool, to look into a test's
  # queue by hand.
  cups-daemon cups-client cups-filters cups-ipp-utils
  # The sanitizer and fuzzing builds.
  clang libclang-rt-14-dev
  # The Windows module's end-to-end tests: 32-bit Wine, an X server for the
  # screenshots, the fonts the dialogs are drawn with, and ImageMagick to
  # grab the screen.
  wine wine32 fonts-wine xvfb xauth x11-utils imagemagick
)

case ${1:-all} in
  native) packages=("${native[@]}") what="the native build" ;;
  release) packages=(cmake ninja-build "${module[@]}") what="the Windows module's release" ;;
  package) packages=("${native[@]}" "${package[@]}") what="the booklet command's package" ;;
  all) packages=("${everything[@]}") what="every build and test" ;;
  guide-screenshot) packages=(cmark-gfm chromium imagemagick) what="the guide page's screenshot" ;;
  booklet-picture)
    packages=("${native[@]}" lilypond poppler-utils imagemagick)
    what="the picture of a booklet's sheet"
    ;;
  bench) packages=("${bench[@]}") what="the booklet PDF benchmark" ;;
  *)
    echo "usage: $0 [native|release|package|all|guide-screenshot|booklet-picture|bench]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null; then
  echo "setup: this is not a Debian machine; install by hand what $0 lists" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: the ${#packages[@]} packages for $what are installed"
  exit 0
fi
if ((EUID != 0)); then
  echo "setup: $what needs ${missing[*]}; run $0 as root to install them" >&2
  exit 2
fi

export DEBIAN_FRONTEND=noninteractive
# wine32 is an i386 package: the machine has to accept that architecture.
if [[ " ${missing[*]} " == *" wine32 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture for wine32"
  dpkg --add-architecture i386
fi
echo "setup: reading the package lists (apt-get update)"
apt-get update -qq
echo "setup: installing ${#missing[@]} packages for $what: ${missing[*]}"
echo "setup: (a few minutes on a fresh machine)"
apt-get install -y -qq "${missing[@]}" >/dev/null
echo "setup: done"
