# The commands and options that the booklet command's own help lists, read as
# the tests of the manual page and of the completion read them: the help is
# the one list that both must follow. Sourced by those tests.
#
# `booklet --help` lists each command on a line that starts with two spaces
# and its name; it and `booklet COMMAND --help` list each option on a line
# that starts with two spaces and "-", the option's names first
# ("  --pages N  ...", "  --help, -h  ...").

# option_words: the option names at the start of each such line of the text
# on standard input, one a line.
option_words() {
  awk '/^  -/ { for (i = 1; i <= NF && $i ~ /^-/; i++) { w = $i; sub(/,$/, "", w); print w } }'
}

# help_commands BOOKLET: the commands that `booklet --help` lists, one a line.
help_commands() {
  "$1" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*$/\1/p'
}

# help_options BOOKLET [COMMAND]: the options of the command line itself, or
# of COMMAND, one a line.
help_options() {
  "$1" ${2:+"$2"} --help | option_words
}

# help_values BOOKLET COMMAND: each option of COMMAND that takes a value, and
# the value's name as the help writes it ("--pages N", "-o OUT.pdf"): one
# space after the option, where its description stands two spaces or more
# after it.
help_values() {
  "$1" "$2" --help | sed -nE 's/^  (-[^ ,]+) ([^ -][^ ]*)(  .*)?$/\1 \2/p'
}
