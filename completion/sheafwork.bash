# shellcheck shell=bash
# Completion of sheafwork's command line in bash: the options, short and long, a directory
# after -d and --directory, a file for FILE (one only), and nothing at all after --help or
# --version. The options are read from the program's own --help each time, so that they are
# listed in one place; nothing here needs the bash-completion package, which loads this file
# by the command's name on its first Tab.

# Fills the caller's `options` (every short and long name) and `takes` (the value an option
# takes, N or DIR, by each of its names) from the help of the program $1. An option's names
# start its line, two blanks in with a letter, six without, and a long name may hold a '-'
# (--page-name); a line of words, further in, is no option even where it starts with one.
_sheafwork_options() {
  local line re='^(  -([[:alnum:]]), |      )(--[[:alnum:]][[:alnum:]-]*)(=([[:upper:]]+))?(  |$)'
  while IFS= read -r line; do
    [[ $line =~ $re ]] || continue
    options+=(${BASH_REMATCH[2]:+"-${BASH_REMATCH[2]}"} "${BASH_REMATCH[3]}")
    [[ -n ${BASH_REMATCH[5]} ]] || continue
    takes[${BASH_REMATCH[3]}]=${BASH_REMATCH[5]}
    [[ -z ${BASH_REMATCH[2]} ]] || takes[-${BASH_REMATCH[2]}]=${BASH_REMATCH[5]}
  done < <("$1" --help 2>/dev/null || sheafwork --help 2>/dev/null)
}

# The long option the word $1 names, by its whole name or by a start of it that fits no other
# (as the program takes it); nothing where none or several fit.
_sheafwork_long_option() {
  local option found='' fitting=0
  for option in "${options[@]}"; do
    if [[ $option == "$1" ]]; then
      printf '%s' "$option"
      return
    fi
    [[ $option != --* || $option != "$1"* ]] || found=$option fitting=$((fitting + 1))
  done
  ((fitting != 1)) || printf '%s' "$found"
}

# What the option word $1 makes of the word after it: "DIR" or "N" where that word is its
# value, "stop" for --help and --version, nothing otherwise.
_sheafwork_option_kind() {
  local word=$1 option i
  if [[ $word == --* ]]; then
    option=$(_sheafwork_long_option "${word%%=*}")
    if [[ $option == --help || $option == --version ]]; then
      echo stop
    elif [[ -n $option && $word != *=* ]]; then
      echo "${takes[$option]-}"
    fi
    return
  fi
  # In a group of letters the first one that takes a value takes the rest, or the next word.
  for ((i = 1; i < ${#word}; i++)); do
    [[ -n ${takes[-${word:i:1}]-} ]] || continue
    ((i < ${#word} - 1)) || echo "${takes[-${word:i:1}]}"
    return
  done
}

# Fills the caller's `words` with the words before the one being completed, and `strip` with
# what of that word is already on the line before the part bash completes. bash breaks a word
# at each '=' (--directory=DIR is three of its words): the parts are joined again.
_sheafwork_words() {
  local i glue=''
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == = && ${#words[@]} -gt 0 ]]; then
      words[-1]+='='
      glue=1
    elif [[ -n $glue ]]; then
      words[-1]+=${COMP_WORDS[i]}
      glue=''
    else
      words+=("${COMP_WORDS[i]}")
    fi
  done
  if [[ ${COMP_WORDS[COMP_CWORD]} == = && ${#words[@]} -gt 0 ]]; then
    strip=${words[-1]}=
  elif [[ -n $glue ]]; then
    strip=${words[-1]}
  else
    return 0
  fi
  unset 'words[-1]'
}

# The candidates of the kind $1 (DIR, N, options, FILE) that start with $2, each after the
# text $3, into COMPREPLY without the caller's `strip`.
_sheafwork_offer() {
  local candidate
  while IFS= read -r candidate; do
    candidate=${3-}$candidate
    COMPREPLY+=("${candidate#"$strip"}")
  done < <(
    case $1 in
      DIR) compgen -d -- "$2" ;;
      options) compgen -W "${options[*]}" -- "$2" ;;
      FILE) compgen -f -- "$2" ;;
    esac
  )
}

# Called by bash with the command's name, the word being completed and the word before it.
_sheafwork() {
  local word strip='' kind='' after_dashes='' files=0 option
  local -a options=() words=()
  local -A takes=()
  COMPREPLY=()
  _sheafwork_options "$1"
  _sheafwork_words
  for word in "${words[@]}"; do
    if [[ -n $kind ]]; then
      kind=
    elif [[ $word =~ ^[\<\>\&]+$ ]]; then
      kind=FILE # a redirection's file, which is none of the program's words
    elif [[ -n $after_dashes || $word != -?* ]]; then
      ((++files))
    elif [[ $word == -- ]]; then
      after_dashes=1
    else
      kind=$(_sheafwork_option_kind "$word")
      [[ $kind != stop ]] || return 0
    fi
  done
  word=$strip$2
  if [[ -n $kind ]]; then
    _sheafwork_offer "$kind" "$word"
  elif [[ -z $after_dashes && $word == --?*=* ]]; then
    option=$(_sheafwork_long_option "${word%%=*}")
    [[ -z $option ]] || _sheafwork_offer "${takes[$option]-}" "${word#*=}" "${word%%=*}="
  elif [[ -z $after_dashes && $word == -* ]]; then
    _sheafwork_offer options "$word"
  elif ((files == 0)); then
    _sheafwork_offer FILE "$word"
  fi
  return 0
}
complete -o filenames -F _sheafwork sheafwork
