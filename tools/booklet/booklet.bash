# bash completion of the booklet command: its commands, each command's
# options, the keywords of the options that take one, and PDF files where a
# score or a booklet is named. bash-completion loads it by the command's
# name.
#
# The tables below name the commands and options that `booklet --help` and
# `booklet COMMAND --help` list, and a test fails when they differ. A new
# command: its name in _booklet_commands and its options in
# _booklet_options; a new option: its name there, and, when it takes a value,
# what to offer for it in _booklet_values.

# The commands, as `booklet --help` lists them.
_booklet_commands() {
  echo "order pdf print printer queue trial"
}

# The options of command $1, or of the command line itself without one.
_booklet_options() {
  case $1 in
    order) echo "--pages --blank --pass --backwards --batches --sheets --signature --help -h" ;;
    pdf)
      echo "-o --deterministic-id --pass --backwards --signature --paper --scale --gutter" \
        "--creep --other-edge --help -h"
      ;;
    print)
      echo "--printer --copies --run --from-run --pass --backwards --yes --signature --paper" \
        "--scale --gutter --creep --other-edge --help -h"
      ;;
    printer) echo "--forget --help -h" ;;
    queue) echo "--name --help -h" ;;
    trial) echo "-o --printer --help -h" ;;
    '') echo "--help -h --version" ;;
  esac
}

# What to offer after option $2 of command $1, on standard output: its
# keywords, nothing for a number or a printer's name (asking the scheduler
# for its printers could keep the line waiting), or `files` for a PDF file's
# name. Status 1 when the option takes no value.
_booklet_values() {
  case $1:$2 in
    *:--pass) echo "single first second" ;;
    # The common names; --paper takes any that CUPS knows.
    *:--paper) echo "a4 a5 a3 b5 letter legal tabloid" ;;
    *:--scale) echo "fit 1" ;;
    *:--pages | *:--blank | *:--signature | *:--gutter | *:--creep | *:--copies | *:--printer) ;;
    *:--run | *:--from-run) ;;
    *:--name) ;;
    *:-o) echo files ;;
    *) return 1 ;;
  esac
}

_booklet() {
  local cur prev words cword split
  _init_completion -s || return

  # The command (the first word after `booklet` that is not an option), and
  # how many words after it name files rather than options or their values.
  local command="" files=0 i
  for ((i = 1; i < cword; i++)); do
    if [[ -z $command ]]; then
      [[ ${words[i]} != -* ]] && command=${words[i]}
    elif [[ ${words[i]} == -* ]]; then
      _booklet_values "$command" "${words[i]}" >/dev/null && ((i++))
    else
      ((files++))
    fi
  done

  local values
  if ((cword > 1)) && values=$(_booklet_values "$command" "$prev"); then
    if [[ $values == files ]]; then
      # -o names a PDF file: the booklet of pdf, the trial score of trial.
      _filedir pdf
    else
      mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    fi
    return
  fi
  $split && return

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$(_booklet_options '')" -- "$cur")
    elif ((cword == 1)); then
      mapfile -t COMPREPLY < <(compgen -W "$(_booklet_commands) help" -- "$cur")
    fi
    return
  fi

  if [[ $cur == -* ]]; then
    # Each option may be given once: those already on the line are not
    # offered again.
    local option offered=()
    for option in $(_booklet_options "$command"); do
      local given=false
      for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == "$option" || ${words[i]} == "$option="* ]] && given=true
      done
      $given || offered+=("$option")
    done
    mapfile -t COMPREPLY < <(compgen -W "${offered[*]}" -- "$cur")
    return
  fi

  # The files: one score for pdf and print; what queue does.
  case $command in
    pdf | print) ((files == 0)) && _filedir pdf ;;
    queue) ((files == 0)) && mapfile -t COMPREPLY < <(compgen -W "add remove release" -- "$cur") ;;
    help) ((files == 0)) && mapfile -t COMPREPLY < <(compgen -W "$(_booklet_commands)" -- "$cur") ;;
  esac
}
complete -F _booklet booklet
