#!/usr/bin/env bash
# The manual page, booklet(1): man renders it without a warning, and it
# documents exactly the commands and options that the command's own help
# lists, each option under its command.
#
#   tests/package/manual_test.sh BOOKLET PAGE     (PAGE: booklet.1[.gz])
#
# Each command of `booklet --help` must be a subsection "booklet COMMAND" of
# COMMANDS whose items (.TP) name the options of `booklet COMMAND --help`,
# and the options of `booklet --help` are the items of OPTIONS; an item that
# the help does not list fails too. The footer carries the version that
# `booklet --version` prints. Says what is missing, and where, on failure.
set -uo pipefail
if (($# != 2)); then
  echo "usage: $0 BOOKLET PAGE" >&2
  exit 2
fi
booklet=$1
page=$2
source "$(dirname "$0")/help_words.sh"

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# As the user's man draws it, on an 80-column terminal, and as groff alone
# does, every warning on.
warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man -l $page warns:"$'\n'"$warnings"
warnings=$(zcat -f "$page" | groff -ww -man -Tutf8 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "groff -ww -man $page warns:"$'\n'"$warnings"

# The page as plain text, each paragraph on one line: an item's names then
# stand alone at the start of a line indented by 7, a subsection's title at 3.
text=$(zcat -f "$page" | groff -man -Tascii -rLL=2000n -rHY=0 -P-cbou 2>/dev/null)

# section TITLE: the lines of a section; subsection TITLE: of a subsection.
section() {
  awk -v title="$1" '/^[A-Z]/ { inside = ($0 == title); next } inside' <<<"$text"
}
subsection() {
  awk -v title="$1" '/^[^ ]/ || /^   [^ ]/ { inside = ($0 == "   " title); next } inside' <<<"$text"
}
# items: the option names of the items among the lines on standard input.
items() {
  sed -n 's/^       -/  -/p' | option_words
}
# same WHERE HELP_WORDS PAGE_WORDS: the two lists hold the same words.
same() {
  local missing extra
  missing=$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3") | xargs)
  extra=$(comm -13 <(sort -u <<<"$2") <(sort -u <<<"$3") | xargs)
  [[ -z $missing ]] || fail "$1: the help lists $missing, which the manual page does not document"
  [[ -z $extra ]] || fail "$1: the manual page documents $extra, which the help does not list"
}

commands=$(help_commands "$booklet")
options=$(help_options "$booklet")
if [[ -z $commands || -z $options ]]; then
  fail "read no commands or no options from $booklet --help: has its layout changed?"
fi
documented=$(section COMMANDS | sed -n 's/^   booklet \([^ ]*\)$/\1/p')
same "COMMANDS (subsections booklet COMMAND)" "$commands" "$documented"
same "OPTIONS (booklet --help)" "$options" "$(section OPTIONS | items)"
for command in $commands; do
  same "booklet $command" "$(help_options "$booklet" "$command")" \
    "$(subsection "booklet $command" | items)"
done

version=$("$booklet" --version | awk '{ print $NF }')
footer=$(grep -v '^$' <<<"$text" | tail -n 1 | tr -s ' ')
[[ $footer == *"booklet $version"* ]] || fail "the footer does not name booklet $version: $footer"

if ((failed)); then
  exit 1
fi
echo "booklet(1) renders cleanly and documents $(wc -w <<<"$commands") commands and every option of their help"
