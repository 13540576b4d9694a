#!/usr/bin/env bash
# Checks every relative link and picture in Markdown files: the file or
# folder that it points at exists, and an anchor (#name) names a heading of
# the Markdown file that it points into, as GitHub names headings (lower
# case, punctuation dropped, each space a hyphen, -1, -2, ... on repeats).
#
#   tests/docs/check-links.sh FILE.md...
#
# Links are [text](target), ![alt](target), reference definitions
# ([name]: target) and the src and href of HTML tags. What stands in a code
# block or a code span is no link; a target with a scheme (https:, mailto:)
# is not checked, and one that starts with / is refused, since a viewer
# other than the repository's host would not find it. Each link that does
# not resolve is named on standard error as FILE:LINE: 'TARGET': why.
# Exits 0 when every link resolves, 1 when one does not, 2 on bad usage.
set -uo pipefail
me=check-links.sh
# Headings may hold letters beyond ASCII: lower case and letters as UTF-8.
export LC_ALL=C.UTF-8 2>/dev/null

if (($# == 0)); then
  echo "usage: $me FILE.md..." >&2
  exit 2
fi
for file in "$@"; do
  if [[ ! -f $file || ! -r $file ]]; then
    echo "$me: cannot read $file" >&2
    exit 2
  fi
done

# A line that opens or closes a fenced code block; an ATX heading (# Text,
# with an optional closing run of #s); the underline of a setext heading.
fence='^ {0,3}(```|~~~)'
atx_heading='^ {0,3}#{1,6}([[:space:]]+(.*))?$'
closing_hashes='^(.*[^[:space:]])?[[:space:]]+#+[[:space:]]*$'
underline='^ {0,3}(=+|-+)[[:space:]]*$'
inline_link='^(.*)\[([^]]*)\]\([^)]*\)(.*)$'

# Prints the anchor of a heading's text, as GitHub makes it.
anchor_of() {
  local text=$1
  # A link in a heading shows its text.
  while [[ $text =~ $inline_link ]]; do
    text=${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}
  done
  text=${text,,}
  text=${text//[^[:alnum:] _-]/}
  printf '%s' "${text// /-}"
}

# Prints the anchors of the headings of a Markdown file, one per line.
anchors_of() {
  local line previous='' in_block=0 heading text anchor count
  local -A seen=()
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%$'\r'}
    heading=0
    if [[ $line =~ $fence ]]; then
      in_block=$((1 - in_block))
      previous=
      continue
    fi
    ((in_block)) && continue
    if [[ $line =~ $atx_heading ]]; then
      heading=1
      text=${BASH_REMATCH[2]}
      if [[ $text =~ ^#+[[:space:]]*$ ]]; then
        text=
      elif [[ $text =~ $closing_hashes ]]; then
        text=${BASH_REMATCH[1]}
      fi
    elif [[ $line =~ $underline && -n ${previous//[[:space:]]/} && ! $previous =~ $atx_heading ]]; then
      heading=1
      text=$previous
    fi
    if ((heading)); then
      anchor=$(anchor_of "$text")
      # The keys carry a letter: a heading may have no anchor text at all.
      if [[ -n ${seen[k$anchor]+set} ]]; then
        count=$((${seen[k$anchor]} + 1))
        seen[k$anchor]=$count
        anchor=$anchor-$count
      else
        seen[k$anchor]=0
      fi
      printf '%s\n' "$anchor"
      previous=
    else
      previous=$line
    fi
  done <"$1"
}

# Prints the targets of the links on one line of text, one per line.
targets_of() {
  local text=$1 rest
  # Code spans hold no links.
  # shellcheck disable=SC2016 # the backticks of Markdown, not the shell's
  text=$(sed -e 's/``[^`]*``//g' -e 's/`[^`]*`//g' <<<"$text")
  rest=$text
  while [[ $rest == *']('*')'* ]]; do
    rest=${rest#*\](}
    printf '%s\n' "${rest%%)*}"
    rest=${rest#*)}
  done
  if [[ $text =~ ^\ {0,3}\[[^]]+\]:[[:space:]]*([^[:space:]]+) ]]; then
    printf '%s\n' "${BASH_REMATCH[1]}"
  fi
  rest=$text
  while [[ $rest =~ (src|href)=\"([^\"]*)\"(.*)$ ]]; do
    printf '%s\n' "${BASH_REMATCH[2]}"
    rest=${BASH_REMATCH[3]}
  done
}

# Decodes %XX in a path ("my%20file.md").
decoded() {
  local path=$1
  if [[ $path == *%[0-9A-Fa-f][0-9A-Fa-f]* ]]; then
    path=${path//\\/\\\\}
    printf '%b' "${path//%/\\x}"
  else
    printf '%s' "$path"
  fi
}

declare -A anchors_cache=()
links=0
broken=0

complain() {
  echo "$1:$2: '$3': $4" >&2
  broken=$((broken + 1))
}

# check FILE LINE TARGET
check() {
  local file=$1 number=$2 target=$3 path anchor resolved
  # A target may stand in <...>, and a title may follow it.
  if [[ $target =~ ^[[:space:]]*\<([^\>]*)\> ]]; then
    target=${BASH_REMATCH[1]}
  else
    read -r target _ <<<"$target"
  fi
  if [[ $target =~ ^[A-Za-z][A-Za-z0-9+.-]*: || $target == //* ]]; then
    return
  fi
  links=$((links + 1))
  if [[ -z $target ]]; then
    complain "$file" "$number" "$target" "the link points nowhere"
    return
  fi
  path=${target%%#*}
  anchor=
  [[ $target == *#* ]] && anchor=${target#*#}
  path=$(decoded "$path")
  if [[ $path == /* ]]; then
    complain "$file" "$number" "$target" "an absolute path: write it relative to $file"
    return
  fi
  if [[ -z $path ]]; then
    resolved=$file
  elif [[ $file != */* ]]; then
    resolved=$path
  else
    resolved=${file%/*}/$path
  fi
  if [[ ! -e $resolved ]]; then
    complain "$file" "$number" "$target" "no such file: $resolved"
    return
  fi
  [[ -z $anchor ]] && return
  if [[ ! -f $resolved || $resolved != *.md ]]; then
    complain "$file" "$number" "$target" "an anchor into $resolved, which is no Markdown file"
    return
  fi
  if [[ -z ${anchors_cache[$resolved]+set} ]]; then
    anchors_cache[$resolved]=$'\n'$(anchors_of "$resolved")$'\n'
  fi
  if [[ ${anchors_cache[$resolved]} != *$'\n'"$anchor"$'\n'* ]]; then
    complain "$file" "$number" "$target" "no heading of $resolved has the anchor #$anchor"
  fi
}

# shellcheck disable=SC2094 # the file is only read; complaints go to stderr
for file in "$@"; do
  in_block=0
  number=0
  while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    if [[ $line =~ $fence ]]; then
      in_block=$((1 - in_block))
      continue
    fi
    ((in_block)) && continue
    [[ $line == *']('* || $line == *']:'* || $line == *src=* || $line == *href=* ]] || continue
    while IFS= read -r target; do
      check "$file" "$number" "$target"
    done < <(targets_of "${line%$'\r'}")
  done <"$file"
done

echo "$me: $links links in $# files, $broken that do not resolve"
((broken == 0))
