#!/usr/bin/env bash
# What `booklet pdf` costs, in one run on this machine, for a score of 400
# pages and one of 2,000 pages, side by side:
#
#   - against a plain `qpdf SCORE.pdf OUT.pdf` rewrite, the floor: reading
#     and writing every object of the score once is the least any booklet
#     maker built on the same library can do. Time and peak memory (max RSS)
#     of each, as medians over RUNS rounds, and the medians of the ratios
#     within a round; the two commands alternate, and which goes first
#     alternates too;
#   - against the peers, making the same booklet (one booklet, A4 landscape
#     sheets, two A4 pages to a side): `pdfjam --booklet true --landscape`,
#     and the PostScript pipeline `pdftops`, `psbook`, `psnup -2`, `ps2pdf`
#     (one step after the other; its peak memory is that of its largest
#     step). They are slow, so they run in the first PEER_RUNS rounds only;
#     "faster" is the median, over those rounds, of the peer's time over
#     booklet pdf's in the same round;
#   - peak memory against the score file's size, and the booklet's size
#     against the score's.
#
# The scores. A real score's pages each carry tens of KB of content (staff
# lines, beams and slurs as paths, note heads and text in embedded fonts),
# each page its own content stream, and a few fonts shared by all pages.
# Engraving 2,000 pages with LilyPond would take most of an hour, so
# LilyPond engraves four piano pieces of 500 bars each (about 25 pages
# apiece, bench/bench_score.cpp writes them from a seed: running sixteenths
# over broken chords, slurs, staccatos, dynamics, key changes, each piece in
# its own key), without point-and-click links, as a score is published. The
# long scores take those pages in turn, piece after piece, each piece an
# outline entry; a page that comes round again gets a content stream of its
# own, drawn a hundredth of a point further right, so that no two pages
# share a stream or its bytes. Each piece's fonts are embedded once and
# shared by its pages. The scores are kept in build/bench/, so a second run
# starts at once; `--fresh` engraves and builds them anew.
#
# usage: bench/booklet_pdf_bench.sh [--fresh]
#   RUNS=5 PEER_RUNS=2 in the environment set the rounds.
#
# It installs what it measures against (scripts/setup.sh bench) and builds
# the native build's `booklet` (scripts/setup.sh native); as root on a
# fresh machine it does both itself.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-5}
peer_runs=${PEER_RUNS:-2}
sizes=(400 2000)
pieces=(1 2 3 4)
bars=500

if [[ ${1:-} == --fresh ]]; then
  rm -rf build/bench
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--fresh]" >&2
  exit 2
fi

say() { echo "bench: $*" >&2; }

scripts/setup.sh native >&2
scripts/setup.sh bench >&2
if [[ ! -f build/native/build.ninja ]]; then
  say "configuring the native build"
  cmake --preset native >/dev/null
fi
say "building booklet and bench_score"
cmake --build --preset native -j2 --target booklet bench_score >/dev/null
booklet=$root/build/native/bin/booklet
bench_score=$root/build/native/bin/bench_score

dir=$root/build/bench
out=$dir/out
mkdir -p "$dir" "$out"

# ---------------------------------------------------------------------------
# The scores

for piece in "${pieces[@]}"; do
  if [[ ! -s $dir/piece-$piece.pdf ]]; then
    say "engraving piece $piece of ${#pieces[@]} with LilyPond (a minute or two each)"
    "$bench_score" piece "$piece" "$bars" >"$dir/piece-$piece.ly"
    (cd "$dir" && lilypond -s -dno-point-and-click -o "piece-$piece" "piece-$piece.ly")
  fi
done
engraved=()
for piece in "${pieces[@]}"; do engraved+=("$dir/piece-$piece.pdf"); done
for pages in "${sizes[@]}"; do
  if [[ ! -s $dir/score-$pages.pdf ]]; then
    say "building the $pages-page score"
    "$bench_score" score "$dir/score-$pages.pdf.part" "$pages" "${engraved[@]}"
    mv "$dir/score-$pages.pdf.part" "$dir/score-$pages.pdf"
  fi
done

# ---------------------------------------------------------------------------
# Measuring

# record NAME PAGES START_NS KB: appends the figures of one run to
# $dir/results as "NAME PAGES MILLISECONDS KB ROUND".
record() {
  echo "$1 $2 $((($(date +%s%N) - $3) / 1000000)) $4 $round" >>"$dir/results"
}

# timed FILE COMMAND...: runs the command, its output to FILE.log, its peak
# memory (KB) to FILE.rss; stops the benchmark when it fails.
timed() {
  local file=$1
  shift
  if ! /usr/bin/time -f %M -o "$file.rss" "$@" >"$file.log" 2>&1; then
    say "failed: $*"
    cat "$file.log" >&2
    exit 1
  fi
}

# run NAME PAGES COMMAND...: runs the command once and records it.
run() {
  local name=$1 pages=$2 start
  shift 2
  start=$(date +%s%N)
  timed "$out/$name-$pages" "$@"
  record "$name" "$pages" "$start" "$(tail -1 "$out/$name-$pages.rss")"
}

# The PostScript pipeline for the score of PAGES pages, one step after the
# other, recorded as one run whose peak memory is its largest step's.
pipeline() {
  local pages=$1 start step rss peak=0 work=$out/pipeline-$pages
  start=$(date +%s%N)
  timed "$work-1" pdftops -paper match "$dir/score-$pages.pdf" "$work-1.ps"
  timed "$work-2" psbook -q "$work-1.ps" "$work-2.ps"
  timed "$work-3" psnup -q -2 -pa4 "$work-2.ps" "$work-3.ps"
  timed "$work-4" ps2pdf -sPAPERSIZE=a4 "$work-3.ps" "$work.pdf"
  for step in 1 2 3 4; do
    rss=$(tail -1 "$work-$step.rss")
    ((rss > peak)) && peak=$rss
  done
  record pipeline "$pages" "$start" "$peak"
  rm -f "$work"-[123].ps
}

rm -f "$dir/results"
say "measuring: $runs rounds of qpdf and booklet pdf, the peers in $peer_runs of them"
for ((round = 1; round <= runs; ++round)); do
  for pages in "${sizes[@]}"; do
    score=$dir/score-$pages.pdf
    say "round $round of $runs, $pages pages"
    if ((round % 2)); then
      run qpdf "$pages" qpdf "$score" "$out/qpdf-$pages.pdf"
      run booklet "$pages" "$booklet" pdf "$score" -o "$out/booklet-$pages.pdf"
    else
      run booklet "$pages" "$booklet" pdf "$score" -o "$out/booklet-$pages.pdf"
      run qpdf "$pages" qpdf "$score" "$out/qpdf-$pages.pdf"
    fi
    if ((round <= peer_runs)); then
      run pdfjam "$pages" pdfjam --quiet --booklet true --landscape --a4paper \
        --outfile "$out/pdfjam-$pages.pdf" "$score"
      pipeline "$pages"
    fi
  done
done

# ---------------------------------------------------------------------------
# Checking that each made the same booklet, and that booklet pdf's is sound

for pages in "${sizes[@]}"; do
  for made in booklet pdfjam pipeline; do
    sides=$(qpdf --show-npages "$out/$made-$pages.pdf")
    if ((sides != pages / 2)); then
      say "$made made $sides sides of the $pages-page score, not $((pages / 2))"
      exit 1
    fi
  done
  if ! qpdf --check "$out/booklet-$pages.pdf" >"$out/check-$pages.log" 2>&1; then
    say "qpdf --check fails on the $pages-page booklet: $out/check-$pages.log"
    exit 1
  fi
done
pdftoppm -r 40 -png -f 1 -l 1 -singlefile "$out/booklet-${sizes[-1]}.pdf" "$out/booklet-${sizes[-1]}-side-1"

# ---------------------------------------------------------------------------
# The table

# Prints the median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# values NAME PAGES COLUMN: the column (3 seconds, 4 KB) of every run.
values() { awk -v n="$1" -v p="$2" -v c="$3" '$1 == n && $2 == p { print $c }' "$dir/results"; }
# ratios A B PAGES COLUMN: A's figure over B's, round by round.
ratios() {
  awk -v a="$1" -v b="$2" -v p="$3" -v c="$4" '
    $2 == p && $1 == a { x[$5] = $c }
    $2 == p && $1 == b { y[$5] = $c }
    END { for (r in x) if (r in y && y[r] > 0) print x[r] / y[r] }' "$dir/results"
}
seconds() { printf '%.2f s' "$(echo "$1" | awk '{ print $1 / 1000 }')"; }
megabytes() { printf '%.0f MB' "$(echo "$1" | awk '{ print $1 / 1024 }')"; }
file_mb() { printf '%.1f MB' "$(stat -c %s "$1" | awk '{ print $1 / 1048576 }')"; }

row() {
  local label=$1
  shift
  printf '%-30s' "$label"
  for cell in "$@"; do printf '%-12s' "$cell"; done
  printf '\n'
}

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "booklet pdf benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD)"
echo "machine: $(nproc) cores, $cpu, $(free -g | awk '/^Mem:/ { print $2 }') GiB;" \
  "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "qpdf $(qpdf --version | head -1 | awk '{ print $NF }'), pdfjam $(pdfjam --version 2>&1 | tail -1)," \
  "ghostscript $(gs --version), $(psbook 2>&1 | grep -o 'release.*' | head -1 || true) of psutils," \
  "pdftops $(pdftops -v 2>&1 | head -1 | awk '{ print $NF }')"
echo "qpdf and booklet pdf: medians of $runs runs; the peers: of $peer_runs runs"
echo

header=("" "")
for pages in "${sizes[@]}"; do
  header+=("$pages pages ($(file_mb "$dir/score-$pages.pdf"))" "")
done
row "" "${header[@]:2}"
cells=()
for pages in "${sizes[@]}"; do cells+=(time "peak memory"); done
row "" "${cells[@]}"

for name in qpdf booklet pdfjam pipeline; do
  case $name in
    qpdf) label="qpdf rewrite (floor)" ;;
    booklet) label="booklet pdf" ;;
    pdfjam) label="pdfjam --booklet" ;;
    pipeline) label="pdftops|psbook|psnup|ps2pdf" ;;
  esac
  cells=()
  for pages in "${sizes[@]}"; do
    cells+=("$(seconds "$(values "$name" "$pages" 3 | median)")")
    cells+=("$(megabytes "$(values "$name" "$pages" 4 | median)")")
  done
  row "$label" "${cells[@]}"
  if [[ $name == booklet ]]; then
    cells=()
    for pages in "${sizes[@]}"; do
      cells+=("$(printf '%.2fx' "$(ratios booklet qpdf "$pages" 3 | median)")")
      cells+=("$(printf '%.2fx' "$(ratios booklet qpdf "$pages" 4 | median)")")
    done
    row "  ratio to floor (goal 1.2, 1.1)" "${cells[@]}"
  elif [[ $name != qpdf ]]; then
    cells=()
    for pages in "${sizes[@]}"; do
      cells+=("$(printf '%.0fx' "$(ratios "$name" booklet "$pages" 3 | median)")" "")
    done
    row "  booklet pdf faster (goal 20)" "${cells[@]}"
  fi
done
echo
cells=()
for pages in "${sizes[@]}"; do
  score_kb=$(($(stat -c %s "$dir/score-$pages.pdf") / 1024))
  cells+=("$(values booklet "$pages" 4 | median | awk -v s="$score_kb" '{ printf "%.2f", $1 / s }')" "")
done
row "booklet peak memory / score" "${cells[@]}"
cells=()
for pages in "${sizes[@]}"; do
  score_kb=$(($(stat -c %s "$dir/score-$pages.pdf") / 1024))
  cells+=("$(values qpdf "$pages" 4 | median | awk -v s="$score_kb" '{ printf "%.2f", $1 / s }')" "")
done
row "qpdf peak memory / score" "${cells[@]}"
for name in booklet qpdf pdfjam pipeline; do
  cells=()
  for pages in "${sizes[@]}"; do
    cells+=("$(awk -v a="$(stat -c %s "$out/$name-$pages.pdf")" -v b="$(stat -c %s "$dir/score-$pages.pdf")" \
      'BEGIN { printf "%.3f", a / b }')" "")
  done
  row "$name size / score size" "${cells[@]}"
done
echo
echo "every output has one page for each printed side; qpdf --check passes on booklet pdf's;"
echo "its first side of the ${sizes[-1]}-page booklet: $out/booklet-${sizes[-1]}-side-1.png"
