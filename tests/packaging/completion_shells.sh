#!/usr/bin/env bash
# The zsh and fish completions, driven by the shell itself: zsh completes in an interactive
# shell on a pseudo-terminal (zpty), with Tab bound to a widget that keeps every match it adds;
# fish answers `complete -C`. What each offers is checked in a directory of a few files and
# directories, one with a blank in its name: directories after -d, --directory= and a group
# ending in d, files and directories for FILE, the long options for a start of one, nothing
# for a number. A shell that is not installed is skipped (77).
# Usage: completion_shells.sh zsh|fish PROGRAM COMPLETION_DIR
set -euo pipefail
shell=$1 program=$(realpath "$2") completions=$(realpath "$3")

command -v "$shell" >/dev/null || { echo "completion.$shell: $shell is not installed; skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "completion.$shell: $*" >&2
  exit 1
}

mkdir -p "$work/bin" "$work/files/my dir" "$work/files/out"
ln -s "$program" "$work/bin/sheafwork"
touch "$work/files/notes.txt" "$work/files/a b.txt"
export PATH="$work/bin:$PATH" HOME=$work LC_ALL=C.UTF-8
files='a b.txt|my dir|notes.txt|out'
directories='my dir|out'

# Each case: the line typed before Tab, and what is offered, sorted and joined by '|'.
cases=(
  "sheafwork -d |$directories"
  "sheafwork --directory=|$directories"
  "sheafwork -qd |$directories"
  "sheafwork -d m|my dir"
  "sheafwork |$files"
  "sheafwork -u --lf |$files"
  "sheafwork --pag|--page-name"
  "sheafwork --vi|--view"
  "sheafwork -l |"
  "sheafwork --width=|"
)

# What the shell offers for each line, one line of candidates each, as the cases spell them.
offered_by_zsh() {
  local out=$work/offered
  # shellcheck disable=SC2016  # zsh code, expanded by zsh
  zsh -f -c '
    zmodload zsh/zpty || exit 2
    out=$1 completions=$2
    shift 2
    zpty -b z zsh -f -i
    zpty -w z "PS1=; fpath=(${(q)completions} \$fpath); autoload -Uz compinit; compinit -u -D"
    # compadd, but for calls that only ask for matches, also writes what it adds to the file.
    zpty -w z "compadd() { if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
      local -a hits; builtin compadd -A hits \"\$@\"; (( \$#hits )) && print -rl -- \${(Q)hits} >>${(q)out}.part
      builtin compadd \"\$@\"; }"
    zpty -w z "kept() { : >${(q)out}.part; zle complete-word; mv ${(q)out}.part ${(q)out}; }; zle -N kept; bindkey ^I kept"
    for line in "$@"; do
      rm -f $out
      zpty -w -n z "$line"$'"'"'\t'"'"'
      for i in {1..200}; do [[ -e $out ]] && break; sleep 0.05; done
      [[ -e $out ]] || { print -u2 "no completion for: $line"; exit 1; }
      print -r -- ${(j:|:)${(ou)${(f)"$(<$out)"}}}
      zpty -w -n z $'"'"'\C-u'"'"'
    done
    zpty -d z' zsh "$out" "$completions" "$@"
}
offered_by_fish() {
  local line
  for line in "$@"; do
    # shellcheck disable=SC2016  # fish code, expanded by fish
    fish --no-config -c 'source $argv[1]; complete -C"$argv[2]"' "$completions/sheafwork.fish" "$line" |
      cut -f1 | sed 's|^--directory=||; s|/$||' | LC_ALL=C sort -u | paste -sd '|'
  done
}

lines=("${cases[@]%%|*}")
cd "$work/files"
mapfile -t got < <("offered_by_$shell" "${lines[@]}")
((${#got[@]} == ${#cases[@]})) || fail "answered ${#got[@]} of ${#cases[@]} lines"
for i in "${!cases[@]}"; do
  want=${cases[i]#*|}
  [[ ${got[i]} == "$want" ]] || fail "'${lines[i]}': offered '${got[i]}', not '$want'"
done
echo "completion.$shell: ${#cases[@]} lines offered what they should"
