#!/usr/bin/env bash
# What `booklet pdf` costs, in one run on this machine, for a score of 400
# pages, one of 2,000 pages, and one of 400 pages whose notes carry
# point-and-click links (LilyPond's default: a link on every note and rest,
# some 490 to a page of these pieces, which no printer prints), side by
# side:
#
#   - against a plain `qpdf SCORE.pdf OUT.pdf` rewrite, the floor: reading
#     and writing every object of the score once is the least that a booklet
#     maker on the same library can do. Time and peak memory (max RSS), each
#     the median of RUNS runs, and the medians of the ratios run by run. The
#     commands alternate, and which goes first changes from round to round;
#   - `booklet pdf --deterministic-id` (the same bytes for the same score
#     and options) against `qpdf --deterministic-id SCORE.pdf OUT.pdf`: the
#     library's way to the same bytes is a digest of the whole file it
#     writes, which neither plain command pays for;
#   - with BEFORE naming another build of `booklet` (an earlier commit's),
#     that build too, taking its turn with the others, so that before and
#     after are measured in one run;
#   - against the peers, making the same booklet (one booklet, A4 landscape
#     sheets, two A4 pages to a side): `pdfjam --booklet true --landscape`,
#     and the PostScript pipeline `pdftops`, `psbook`, `psnup -2`, `ps2pdf`
#     (one step after the other; its peak memory is its largest step's).
#     They are slow, so they run in the first PEER_RUNS rounds only, and
#     not on the score with links;
#     "faster" is the median of the peer's time over booklet pdf's in the
#     same round;
#   - peak memory against the score file's size, and each output's size
#     against the score's;
#   - instructions as valgrind's callgrind counts them, one run each of
#     qpdf, qpdf --deterministic-id, booklet pdf, booklet pdf
#     --deterministic-id (and BEFORE) on the scores without links: the same
#     figures whatever else the machine is doing, where the times vary with
#     the load of a shared machine.
# Then it checks that every output has one page for each printed side,
# that `qpdf --check` passes on booklet pdf's, and draws the first side of
# the longest booklet (build/bench/out/booklet-2000-side-1.png).
#
# The scores. A real score's pages each carry tens of KB of content (staff
# lines, beams and slurs as paths; note heads, dynamics and text in embedded
# fonts), each page its own content stream, and a few fonts that all pages
# share. Engraving 2,000 pages with LilyPond would take most of an hour, so
# LilyPond engraves four piano pieces of 500 bars each, about 25 pages
# apiece (bench/bench_score.cpp writes them from a seed: running sixteenths
# over broken chords, slurs, staccatos, dynamics, key changes, each piece
# in a key of its own), without point-and-click links, as a score is
# published: 100 distinct pages, about 22 KB of compressed content each.
# They are engraved once more with the links, for the score with links,
# each of whose pages keeps the links of the page it copies.
# The long scores take those pages in turn, piece after piece, each piece
# an outline entry; a page that comes round again gets a content stream of
# its own, drawn a hundredth of a point further right, so that no two pages
# share a stream or its bytes. Each piece's fonts are embedded once and
# shared by its pages. The scores are kept in build/bench/, so a second run
# starts at once; `--fresh` engraves and builds them anew.
#
# usage: bench/booklet_pdf_bench.sh [--fresh]
#   RUNS (default 7) and PEER_RUNS (default 3) in the environment set the
#   number of runs; BEFORE=PATH names an earlier build of booklet to
#   measure beside this one.
#
# It installs what it needs (scripts/setup.sh native and bench: as root on a
# fresh machine) and builds `booklet` in the native build.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-7}
peer_runs=${PEER_RUNS:-3}
sizes=(400 2000 400-links)
pieces=(1 2 3 4)
bars=500

if [[ ${1:-} == --fresh ]]; then
  rm -rf build/bench
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--fresh]" >&2
  exit 2
fi
if ! [[ $runs =~ ^[1-9][0-9]*$ && $peer_runs =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: RUNS and PEER_RUNS are numbers of runs, 1 or more" >&2
  exit 2
fi
if ((peer_runs > runs)); then peer_runs=$runs; fi
before=${BEFORE:-}
if [[ -n $before && ! -x $before ]]; then
  echo "$0: BEFORE names no program: $before" >&2
  exit 2
fi

say() { echo "bench: $*" >&2; }

scripts/setup.sh native >&2
scripts/setup.sh bench >&2
if [[ ! -f build/native/build.ninja ]]; then
  say "configuring the native build"
  cmake --preset native >/dev/null
fi
# The commit measured, as it is when the build is made.
commit=$(git rev-parse --short HEAD)
if ! git diff --quiet HEAD -- tools src; then commit+=" with changes"; fi
say "building booklet and bench_score"
cmake --build --preset native -j2 --target booklet bench_score >/dev/null
booklet=$root/build/native/bin/booklet
bench_score=$root/build/native/bin/bench_score

dir=$root/build/bench
out=$dir/out
mkdir -p "$dir" "$out"

# ---------------------------------------------------------------------------
# The scores

engraved=()
linked=()
for piece in "${pieces[@]}"; do
  if [[ ! -s $dir/piece-$piece.pdf ]]; then
    say "engraving piece $piece of ${#pieces[@]} with LilyPond (about half a minute each)"
    "$bench_score" piece "$piece" "$bars" >"$dir/piece-$piece.ly"
    (cd "$dir" && lilypond -s -dno-point-and-click -o "piece-$piece" "piece-$piece.ly")
  fi
  if [[ ! -s $dir/piece-$piece-links.pdf ]]; then
    say "engraving piece $piece of ${#pieces[@]} again, with point-and-click links"
    (cd "$dir" && lilypond -s -o "piece-$piece-links" "piece-$piece.ly")
  fi
  engraved+=("$dir/piece-$piece.pdf")
  linked+=("$dir/piece-$piece-links.pdf")
done
# pages_of SIZE: the page count of a score named in sizes (400-links: 400).
pages_of() { echo "${1%%-*}"; }
for pages in "${sizes[@]}"; do
  if [[ ! -s $dir/score-$pages.pdf ]]; then
    say "building the $pages-page score"
    if [[ $pages == *-links ]]; then
      "$bench_score" score "$dir/score-$pages.pdf.part" "$(pages_of "$pages")" --links "${linked[@]}"
    else
      "$bench_score" score "$dir/score-$pages.pdf.part" "$pages" "${engraved[@]}"
    fi
    mv "$dir/score-$pages.pdf.part" "$dir/score-$pages.pdf"
  fi
done

# ---------------------------------------------------------------------------
# Measuring

# record NAME PAGES START_NS KB: appends one run to $dir/results as
# "NAME PAGES MILLISECONDS KB ROUND".
record() {
  echo "$1 $2 $((($(date +%s%N) - $3) / 1000000)) $4 $round" >>"$dir/results"
}

# timed FILE COMMAND...: runs the command, its output to FILE.log and its
# peak memory (KB) to FILE.rss; stops the benchmark when the command fails.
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

# pipeline PAGES: the PostScript pipeline on the score of PAGES pages, one
# step after the other, recorded as one run whose peak memory is its
# largest step's.
pipeline() {
  local pages=$1
  local start step rss peak=0 work=$out/pipeline-$pages
  start=$(date +%s%N)
  timed "$work-1" pdftops -paper match "$dir/score-$pages.pdf" "$work-1.ps"
  timed "$work-2" psbook -q "$work-1.ps" "$work-2.ps"
  timed "$work-3" psnup -q -2 -pa4 "$work-2.ps" "$work-3.ps"
  timed "$work-4" ps2pdf -sPAPERSIZE=a4 "$work-3.ps" "$work.pdf"
  for step in 1 2 3 4; do
    rss=$(tail -1 "$work-$step.rss")
    if ((rss > peak)); then peak=$rss; fi
  done
  record pipeline "$pages" "$start" "$peak"
  rm -f "$work"-[123].ps
}

# measure NAME PAGES: one run of NAME on the score of PAGES pages.
measure() {
  local score=$dir/score-$2.pdf
  case $1 in
    qpdf) run qpdf "$2" qpdf "$score" "$out/qpdf-$2.pdf" ;;
    qpdf-id) run qpdf-id "$2" qpdf --deterministic-id "$score" "$out/qpdf-id-$2.pdf" ;;
    booklet) run booklet "$2" "$booklet" pdf "$score" -o "$out/booklet-$2.pdf" ;;
    booklet-id)
      run booklet-id "$2" "$booklet" pdf "$score" -o "$out/booklet-id-$2.pdf" --deterministic-id
      ;;
    before) run before "$2" "$before" pdf "$score" -o "$out/before-$2.pdf" ;;
  esac
}

# The commands measured in every round (the peers come on top).
measured=(qpdf booklet qpdf-id booklet-id)
[[ -n $before ]] && measured+=(before)

rm -f "$dir/results"
say "measuring: $runs rounds of qpdf and booklet pdf, the peers in $peer_runs of them"
for ((round = 1; round <= runs; ++round)); do
  for pages in "${sizes[@]}"; do
    say "round $round of $runs, $pages pages"
    # Each round starts one further along the list.
    order=()
    for ((i = 0; i < ${#measured[@]}; ++i)); do
      order+=("${measured[(i + round) % ${#measured[@]}]}")
    done
    for name in "${order[@]}"; do measure "$name" "$pages"; done
    if ((round <= peer_runs)) && [[ $pages != *-links ]]; then
      run pdfjam "$pages" pdfjam --quiet --booklet true --landscape --a4paper \
        --outfile "$out/pdfjam-$pages.pdf" "$dir/score-$pages.pdf"
      pipeline "$pages"
    fi
  done
done

# Instructions, counted once for each command and score without links: on
# the score with links a count takes half an hour under valgrind.
rm -f "$dir/instructions"
for pages in "${sizes[@]}"; do
  [[ $pages == *-links ]] && continue
  say "counting instructions, $pages pages (valgrind, a minute or so)"
  for name in "${measured[@]}"; do
    case $name in
      qpdf) command=(qpdf "$dir/score-$pages.pdf" "$out/counted.pdf") ;;
      qpdf-id) command=(qpdf --deterministic-id "$dir/score-$pages.pdf" "$out/counted.pdf") ;;
      booklet) command=("$booklet" pdf "$dir/score-$pages.pdf" -o "$out/counted.pdf") ;;
      booklet-id)
        command=("$booklet" pdf "$dir/score-$pages.pdf" -o "$out/counted.pdf" --deterministic-id)
        ;;
      before) command=("$before" pdf "$dir/score-$pages.pdf" -o "$out/counted.pdf") ;;
    esac
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "${command[@]}" >"$out/counted.log" 2>&1
    echo "$name $pages $(awk '/Collected :/ { print $NF }' "$out/counted.log")" >>"$dir/instructions"
  done
done
rm -f "$out/counted.pdf"

# ---------------------------------------------------------------------------
# Checking that each made the whole booklet, and that booklet pdf's is sound

for pages in "${sizes[@]}"; do
  made_by=(booklet booklet-id pdfjam pipeline)
  [[ $pages == *-links ]] && made_by=(booklet booklet-id)
  for made in "${made_by[@]}"; do
    sides=$(qpdf --show-npages "$out/$made-$pages.pdf")
    if ((sides != $(pages_of "$pages") / 2)); then
      say "$made made $sides sides of the $pages-page score, not $(($(pages_of "$pages") / 2))"
      exit 1
    fi
  done
  if ! qpdf --check "$out/booklet-$pages.pdf" >"$out/check-$pages.log" 2>&1; then
    say "qpdf --check fails on the $pages-page booklet: $out/check-$pages.log"
    exit 1
  fi
done
longest=${sizes[0]}
for pages in "${sizes[@]}"; do
  if (($(pages_of "$pages") > $(pages_of "$longest"))); then longest=$pages; fi
done
pdftoppm -r 40 -png -f 1 -l 1 -singlefile "$out/booklet-$longest.pdf" \
  "$out/booklet-$longest-side-1"

# ---------------------------------------------------------------------------
# The table

# Prints the median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# values NAME PAGES COLUMN: that column (3 milliseconds, 4 KB) of each run.
values() { awk -v n="$1" -v p="$2" -v c="$3" '$1 == n && $2 == p { print $c }' "$dir/results"; }
# ratios A B PAGES COLUMN: A's figure over B's in the same round.
ratios() {
  awk -v a="$1" -v b="$2" -v p="$3" -v c="$4" '
    $2 == p && $1 == a { x[$5] = $c }
    $2 == p && $1 == b { y[$5] = $c }
    END { for (r in x) if (r in y && y[r] > 0) print x[r] / y[r] }' "$dir/results"
}
file_size() { stat -c %s "$1"; }
seconds() { awk -v v="$1" 'BEGIN { printf "%.2f s", v / 1000 }'; }
megabytes() { awk -v v="$1" 'BEGIN { printf "%.1f MiB", v / 1024 }'; }
times() { awk -v v="$1" -v f="$2" 'BEGIN { printf f, v }'; }

row() {
  printf '%-36s' "$1"
  shift
  printf '%-11s%-20s' "$@"
  printf '\n'
}

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "booklet pdf benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
echo "machine: $(nproc) cores, $cpu, $(free -g | awk '/^Mem:/ { print $2 }') GiB;" \
  "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "qpdf $(qpdf --version | awk 'NR == 1 { print $NF }'), pdfjam $(pdfjam --version 2>&1 | tail -1)," \
  "psutils $(psbook -v 2>&1 | awk '/release/ { print $3 "." $5; exit }')," \
  "pdftops $(pdftops -v 2>&1 | awk 'NR == 1 { print $NF }'), ghostscript $(gs --version)"
echo "medians of $runs runs (qpdf, booklet pdf) and of $peer_runs runs (the peers);" \
  "peak memory is the max RSS"
echo

cells=()
for pages in "${sizes[@]}"; do
  size="($(megabytes $(($(file_size "$dir/score-$pages.pdf") / 1024))))"
  [[ $pages == *-links ]] && size="+ links $size"
  cells+=("$(pages_of "$pages") pages" "$size")
done
row "" "${cells[@]}"
cells=()
for pages in "${sizes[@]}"; do cells+=(time "peak memory"); done
row "" "${cells[@]}"

figures() {
  local name=$1 pages
  cells=()
  for pages in "${sizes[@]}"; do
    if [[ -z $(values "$name" "$pages" 3) ]]; then
      cells+=("" "")
      continue
    fi
    cells+=("$(seconds "$(values "$name" "$pages" 3 | median)")")
    cells+=("$(megabytes "$(values "$name" "$pages" 4 | median)")")
  done
}
ratio_cells() {
  local a=$1 b=$2 pages
  cells=()
  for pages in "${sizes[@]}"; do
    cells+=("$(times "$(ratios "$a" "$b" "$pages" 3 | median)" %.2fx)")
    cells+=("$(times "$(ratios "$a" "$b" "$pages" 4 | median)" %.2fx)")
  done
}
faster_cells() {
  local peer=$1 pages
  cells=()
  for pages in "${sizes[@]}"; do
    if [[ -z $(values "$peer" "$pages" 3) ]]; then
      cells+=("" "")
      continue
    fi
    cells+=("$(times "$(ratios "$peer" booklet "$pages" 3 | median)" %.0fx)" "")
  done
}

figures qpdf && row "qpdf rewrite (floor)" "${cells[@]}"
figures booklet && row "booklet pdf" "${cells[@]}"
ratio_cells booklet qpdf && row "  ratio to floor (goal 1.2, 1.1)" "${cells[@]}"
figures qpdf-id && row "qpdf --deterministic-id" "${cells[@]}"
figures booklet-id && row "booklet pdf --deterministic-id" "${cells[@]}"
ratio_cells booklet-id qpdf-id && row "  ratio to qpdf's" "${cells[@]}"
ratio_cells booklet-id qpdf && row "  ratio to floor" "${cells[@]}"
if [[ -n $before ]]; then
  figures before && row "before (BEFORE)" "${cells[@]}"
  ratio_cells booklet before && row "  booklet pdf's ratio to it" "${cells[@]}"
fi
figures pdfjam && row "pdfjam --booklet" "${cells[@]}"
faster_cells pdfjam && row "  booklet pdf faster (goal 20)" "${cells[@]}"
figures pipeline && row "pdftops|psbook|psnup|ps2pdf" "${cells[@]}"
faster_cells pipeline && row "  booklet pdf faster (goal 20)" "${cells[@]}"
echo
count() { awk -v n="$1" -v p="$2" '$1 == n && $2 == p { print $3 }' "$dir/instructions"; }
row "instructions (callgrind)" "" "" "" ""
for name in "${measured[@]}"; do
  case $name in
    qpdf) label="  qpdf rewrite" ;;
    qpdf-id) label="  qpdf --deterministic-id" ;;
    booklet) label="  booklet pdf" ;;
    booklet-id) label="  booklet pdf --deterministic-id" ;;
    before) label="  before (BEFORE)" ;;
  esac
  cells=()
  for pages in "${sizes[@]}"; do
    [[ $pages == *-links ]] && {
      cells+=("" "")
      continue
    }
    cells+=("$(awk -v v="$(count "$name" "$pages")" 'BEGIN { printf "%.0f M", v / 1e6 }')" "")
  done
  row "$label" "${cells[@]}"
done
for pair in "booklet qpdf" "booklet-id qpdf-id"; do
  read -r name floor <<<"$pair"
  case $floor in
    qpdf) label="  booklet pdf / the rewrite" ;;
    qpdf-id) label="  with --deterministic-id / qpdf's" ;;
  esac
  cells=()
  for pages in "${sizes[@]}"; do
    [[ $pages == *-links ]] && {
      cells+=("" "")
      continue
    }
    cells+=("$(awk -v a="$(count "$name" "$pages")" -v b="$(count "$floor" "$pages")" \
      'BEGIN { printf "%.2fx", a / b }')" "")
  done
  row "$label" "${cells[@]}"
done
echo
for name in booklet qpdf; do
  cells=()
  for pages in "${sizes[@]}"; do
    cells+=("$(times "$(values "$name" "$pages" 4 | median |
      awk -v s="$(file_size "$dir/score-$pages.pdf")" '{ print $1 * 1024 / s }')" %.2f)" "")
  done
  row "$name peak memory / score size" "${cells[@]}"
done
for name in booklet qpdf pdfjam pipeline; do
  cells=()
  for pages in "${sizes[@]}"; do
    if [[ ! -f $out/$name-$pages.pdf ]]; then
      cells+=("" "")
      continue
    fi
    cells+=("$(times "$(file_size "$out/$name-$pages.pdf")" %d |
      awk -v s="$(file_size "$dir/score-$pages.pdf")" '{ printf "%.3f", $1 / s }')" "")
  done
  row "$name size / score size" "${cells[@]}"
done
echo
echo "every output has one page for each printed side; qpdf --check passes on booklet pdf's;"
echo "the first side of the $longest-page booklet: $out/booklet-$longest-side-1.png"
