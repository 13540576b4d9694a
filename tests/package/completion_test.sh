#!/usr/bin/env bash
# The completion of the booklet command in bash, sourced as bash-completion
# loads it, completing the lines a user types: the commands, each command's
# options (exactly those of its help), the keywords of --pass, --paper and
# --scale, PDF files where a score or a booklet's file is named,
# files for run, and nothing where a number is asked.
#
#   tests/package/completion_test.sh BOOKLET COMPLETION WORK_DIR
#
# The commands and options come from the command's own help
# (help_words.sh), so that a new one that the completion lacks fails here.
# WORK_DIR is made anew, with a few files to complete.
set -uo pipefail
if (($# != 3)); then
  echo "usage: $0 BOOKLET COMPLETION WORK_DIR" >&2
  exit 2
fi
booklet=$(realpath "$1")
completion=$(realpath "$2")
work=$3
source "$(dirname "$0")/help_words.sh"

# The framework that loads a command's completion, and then the command's.
if ! source /usr/share/bash-completion/bash_completion; then
  echo "$0: needs bash-completion (scripts/setup.sh package installs it)" >&2
  exit 2
fi
source "$completion"
if [[ $(complete -p booklet 2>/dev/null) != *" booklet" ]]; then
  echo "FAIL: $completion does not complete booklet" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/folder"
cd "$work" || exit 2
touch score.pdf OLD.PDF notes.txt story.scenario

# completions LINE: what bash offers at the end of LINE, sorted, one a line.
# The line is cut into words as bash cuts it: at spaces, and with "=" a word
# of its own.
completions() {
  local line=$1
  local -a COMP_WORDS
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  local COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _booklet booklet "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failed=0
# expect LINE WORDS...: bash offers exactly WORDS at the end of LINE.
expect() {
  local line=$1 got want
  shift
  got=$(completions "$line" | xargs)
  want=$(printf '%s\n' "$@" | LC_ALL=C sort | xargs)
  if [[ $got != "$want" ]]; then
    echo "FAIL: '$line' completes to '$got', not '$want'" >&2
    failed=1
  fi
}
# starting PREFIX: the words on standard input that start with PREFIX.
starting() {
  awk -v prefix="$1" 'index($0, prefix) == 1'
}

commands=$(help_commands "$booklet")
if [[ -z $commands || -z $(help_options "$booklet") ]]; then
  echo "FAIL: read no commands or no options from $booklet --help: has its layout changed?" >&2
  exit 1
fi

# The commands and options of the help, every one of them and no other.
expect "booklet p" $(starting p <<<"$commands")
expect "booklet " $commands help
expect "booklet help " $commands
expect "booklet -" $(help_options "$booklet")
expect "booklet pdf --pa" $(help_options "$booklet" pdf | starting --pa)
for command in $commands; do
  expect "booklet $command -" $(help_options "$booklet" "$command")
done

# Where an option takes a value, the completion knows what to offer: a PDF
# file where the help names a file, and never the score's file name in
# place of a number, a size or a keyword.
for command in $commands; do
  while read -r option value; do
    offered=$(completions "booklet $command $option " | xargs)
    if [[ $value == *.pdf || $value == FILE ]]; then
      if [[ " $offered " != *" score.pdf "* ]]; then
        echo "FAIL: 'booklet $command $option ' offers no PDF file for $value: '$offered'" >&2
        failed=1
      fi
    elif [[ " $offered " == *" score.pdf "* || " $offered " == *" -"* ]]; then
      echo "FAIL: 'booklet $command $option ' offers '$offered' for $value" >&2
      failed=1
    fi
  done < <(help_values "$booklet" "$command")
done

# line                                        what bash offers
expect "booklet pdf --pass "                  single first second
expect "booklet order --pass f"               first
expect "booklet pdf --pass=s"                 single second
expect "booklet pdf --paper "                 a4 a5 a3 b5 letter legal tabloid
expect "booklet pdf --paper=a"                a4 a5 a3
expect "booklet pdf --scale "                 fit 1
expect "booklet order --pages "
expect "booklet pdf score.pdf --gutter "
expect "booklet pdf "                         score.pdf OLD.PDF folder
expect "booklet pdf score.pdf "
expect "booklet pdf score.pdf -o "            score.pdf OLD.PDF folder
expect "booklet pdf --pass first score.pdf -o x.pdf --p" --paper
expect "booklet trial -o "                    score.pdf OLD.PDF folder
expect "booklet print --pass "                single first second
expect "booklet print "                       score.pdf OLD.PDF folder
expect "booklet print score.pdf --copies "
expect "booklet trial --printer "
expect "booklet run "
expect "booklet order --pages 8 --s"          --sheets --signature
expect "booklet order --pages=8 --p"          --pass
expect "booklet --v"                          --version
expect "booklet order nonsense"

if ((failed)); then
  exit 1
fi
echo "the completion offers the help's $(wc -w <<<"$commands") commands and their options, keywords and files"
