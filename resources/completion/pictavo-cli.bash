# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion of pictavo-cli: its commands, and each command's options
# and their values as the command's own --help shows them ("--jobs N",
# "--overwrite ask|yes|no", "--files-from LIST"), so that options added
# later complete without a change here; pictures for the file arguments and
# processor files (.dat, .bps) for PROCESSOR_FILE.

# Fills the array `options` (option -> its value's word, or empty) from
# "PROGRAM COMMAND --help".
_pictavo_cli_options() {
  local line name word
  options=()
  while read -r name word; do
    # "--overwrite ask" and "--overwrite yes" on lines of their own add up.
    [[ $word =~ ^[a-z]+$ && ${options[$name]} =~ ^[a-z|]+$ ]] && word=${options[$name]}\|$word
    [[ -n $word || -z ${options[$name]+x} ]] && options[$name]=$word
  done < <("$1" "$2" --help 2>/dev/null |
    grep -oE -- '--?[a-z0-9][a-z0-9-]*( [A-Z][A-Z0-9/_,]*| [a-z]+(\|[a-z]+)*)?')
}

_pictavo_cli() {
  local cur prev words cword
  _init_completion || return

  local command="" i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then
      command=${words[i]}
      break
    fi
  done
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$("$1" --help 2>/dev/null |
        awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1}')" -- "$cur"))
    fi
    return
  fi

  local -A options
  _pictavo_cli_options "$1" "$command"
  if [[ -n ${options[$prev]+x} && -n ${options[$prev]} ]]; then
    local word=${options[$prev]}
    case $word in
      NAME) [[ $prev == --effect ]] &&
        COMPREPLY=($(compgen -W 'Rotate BC Color Text WaterMark Resize Canvas Crop Shadow Filter' -- "$cur")) ;;
      *'|'*) COMPREPLY=($(compgen -W "${word//|/ }" -- "$cur")) ;;
      LIST | FILE | PATH) _filedir ;;
      DIR | FOLDER) _filedir -d ;;
    esac
    return
  fi

  # After "--" only file names follow.
  local dashes=0 operands=0
  for ((i = 2; i < cword; i++)); do
    if ((dashes)); then
      ((operands++))
    elif [[ ${words[i]} == -- ]]; then
      dashes=1
    elif [[ ${words[i]} == -* ]]; then
      [[ -n ${options[${words[i]}]} ]] && ((i++))
    else
      ((operands++))
    fi
  done
  if [[ $cur == -* ]] && ((!dashes)); then
    COMPREPLY=($(compgen -W "${!options[*]} --help --version" -- "$cur"))
    return
  fi
  if [[ $command == process ]] && ((operands == 0)); then
    _filedir '@(dat|bps)'
    return
  fi
  _filedir
}
complete -F _pictavo_cli pictavo-cli
