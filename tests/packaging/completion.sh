#!/usr/bin/env bash
# The bash completion, driven as bash drives it: COMP_WORDS split as bash splits the line (at
# each '=', a quoted word kept with its quotes), and the word being completed handed over as
# bash hands it (its quotes taken off). What it offers is checked in a directory of a few
# files and directories, one with a blank in its name; the options offered for "-" are those
# the manual page lists. No bash-completion package is loaded: the script needs none.
# Usage: completion.sh PROGRAM COMPLETION_SCRIPT MANUAL_PAGE
set -euo pipefail
program=$(realpath "$1") script=$2 page=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "completion: $*" >&2
  exit 1
}

# shellcheck source-path=SCRIPTDIR/../.. source=completion/sheafwork.bash
source "$script"
registered=$(complete -p sheafwork)
[[ $registered == "complete -o filenames -F _sheafwork sheafwork" ]] || fail "registered as: $registered"

# One line each, sorted, joined by '|'.
listed() { LC_ALL=C sort | paste -sd '|'; }

# The options of the manual page: the terms under OPTIONS.
manual_options=$(awk '/^\.SH/ { options = $2 == "OPTIONS" } options && term { print } { term = $0 == ".TP" }' "$page" |
  grep -oE '\\-(\\-)?[[:alnum:]]+(\\-[[:alnum:]]+)*' | sed 's/[\]//g' | listed)
[[ -n $manual_options ]] || fail "no options found in $page"
long_options=$(tr '|' '\n' <<<"$manual_options" | grep -- '^--' | listed)

# What the completion offers, as bash calls it: CUR, the word being completed as bash hands it
# over, then the words after the command's name, the last one the word being completed as it
# stands on the line.
offered() {
  local cur=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  _sheafwork "$program" "$cur" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | listed
}

cd "$work"
mkdir "my dir" out
touch notes.txt "a b.txt" ./-x.txt
files='-x.txt|a b.txt|my dir|notes.txt|out'
directories='my dir|out'

# One case: what it is, what is offered, then CUR and the words as `offered` takes them.
expect() {
  local what=$1 want=$2 got
  shift 2
  got=$(offered "$@")
  [[ $got == "$want" ]] || fail "$what: offered '$got', not '$want'"
}

expect "FILE: the files and directories" "$files" "" ""
expect "-: every option" "$manual_options" - -
expect "--: every long option" "$long_options" -- --
expect "a start of a long option" --directory --d --d
expect "-d: the directories" "$directories" "" -d ""
expect "-d: a directory with a blank, as one" "my dir" my -d my
expect "-d: a directory with a blank, in quotes" "my dir" "my d" -d "'my d"
expect "--directory=: the directories" "$directories" "" --directory =
expect "--dir=my: a directory with a blank" "my dir" my --dir = my
expect "--directory=my, where = breaks no word" "--directory=my dir" --directory=my --directory=my
expect "-qd: the directories" "$directories" "" -qd ""
expect "-l: nothing for a number" "" "" -l ""
expect "--width=: nothing for a number" "" "" --width =
expect "after -d DIR: the files" "$files" "" -d out ""
expect "after -dDIR: the files" "$files" "" -dout ""
expect "after -dDIR of one letter: the files" "$files" "" -dx ""
expect "after -qdDIR of one letter: the files" "$files" "" -qdx ""
expect "after --lines=3: the files" "$files" "" --lines = 3 ""
expect "after --help: nothing" "" "" --help ""
expect "after --help and more: no option either" "" - --help -u -
expect "after a start of --version: nothing" "" - -u --vers -
expect "a second FILE: nothing" "" "" notes.txt ""
expect "after - for standard input: nothing" "" "" - ""
expect "an option after the FILE" --utf8 --u notes.txt --u
expect "-d after the FILE: the directories" "$directories" "" notes.txt -d ""
expect "after --: a file named like an option" -x.txt - -- -
expect "a redirection's file" "$files" "" notes.txt ">" ""
expect "after a redirection: the FILE" "$files" "" -q ">>" log ""
# The options as read from a help of another shape: a long name with a '-' in it, on a line of
# its own above its words, and a line of words that starts with an option's name.
cat >"$work/other_help" <<'EOF'
#!/bin/sh
cat <<'HELP'
Usage: other [OPTION]... [FILE]
  -p, --page-name=FORMAT
                       the names of the page files, written as
                       --page-name says
      --dry-run        nothing written
HELP
EOF
chmod +x "$work/other_help"
read_from_other_help() {
  local -a options=()
  local -A takes=()
  _sheafwork_options "$work/other_help"
  echo "${options[*]} ${takes[-p]-} ${takes[--page-name]-}"
}
read=$(read_from_other_help)
[[ $read == "-p --page-name --dry-run FORMAT FORMAT" ]] || fail "from another help, read: $read"
echo "completion: $(complete -p sheafwork) offers what it should"
