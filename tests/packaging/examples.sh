#!/usr/bin/env bash
# Runs every example of README.md and of the manual page's EXAMPLES, as a reader would type it,
# and checks what it prints and the pages it writes.
#
# An example is written as a terminal shows it: "$ " before each command, "> " before each
# further line of the same command, and under it what the command prints, standard output and
# standard error as they reach the terminal. In README.md an example is a ```sh block holding
# such a "$ " line (a block without one, such as the set-up commands, is no example); in the
# manual page every .EX block of EXAMPLES is one, and must hold a "$ " line.
#
# Each example runs in a fresh directory holding the fixture below, its commands one by one in
# bash with the program first on PATH; what each prints must be what the example shows under
# it. The page files that a command writes (a file with a number in its name whose every line
# ends with CR LF) are checked by directory and name: numbered from 1 on, each page but the
# first opening with its continued-from note and each but the last closing with its
# continued-on note, every page but the last as long as the first, and the lines between the
# notes, read back as a split writes them (three blanks for an empty line), a copy of one of
# the fixture's files, of what `git log` prints there, or of a file the example made itself.
# Usage: examples.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1") source_dir=$(realpath "$2")

command -v git >/dev/null || { echo "doc.examples: git is not installed (an example pipes git log); skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "doc.examples: $*" >&2
  exit 1
}

# The fixture every example starts from: notes.txt of 130 lines with Unix line ends (a few
# empty, line 57 three characters over the default width of 72), two notes in notes/, and a
# git repository of one commit, so that `git log` prints the same for every run.
make_fixture() {
  local dir=$1 i
  mkdir "$dir/notes"
  for ((i = 1; i <= 130; i++)); do
    if ((i == 57)); then
      printf 'Line %03d is the long one: %s\n' "$i" "$(printf '%.0sx' {1..49})"
    elif ((i % 20 == 0)); then
      echo
    else
      printf 'Line %03d of the notes.\n' "$i"
    fi
  done >"$dir/notes.txt"
  printf 'Shopping\n\nbread\nmilk\n' >"$dir/notes/shopping.txt"
  seq 1 150 | sed 's/^/To do: item /' >"$dir/notes/todo.txt"
  (
    cd "$dir"
    export GIT_AUTHOR_NAME=A GIT_AUTHOR_EMAIL=a@example.invalid GIT_AUTHOR_DATE='2026-12-23T00:00:00Z'
    export GIT_COMMITTER_NAME=A GIT_COMMITTER_EMAIL=a@example.invalid GIT_COMMITTER_DATE='2026-12-23T00:00:00Z'
    git init -q && git add -A && git commit -qm 'The notes as they stand'
  )
}

# The examples, each as a file of its own lines, named by where it stands.
mkdir "$work/examples"
awk -v out="$work/examples" '
  /^```sh$/ { block = ""; start = NR; inside = 1; next }
  inside && /^```$/ { inside = 0; if (session) { f = out "/README.md:" start; printf "%s", block > f; close(f) }; session = 0; next }
  inside { block = block $0 "\n"; if ($0 ~ /^\$ /) session = 1 }
' "$source_dir/README.md"
# In the manual page, the roff escapes an example uses are read as the characters they print.
awk -v out="$work/examples" '
  /^\.SH/ { examples = $2 == "EXAMPLES"; next }
  examples && /^\.EX$/ { block = ""; start = NR; inside = 1; next }
  examples && inside && /^\.EE$/ { inside = 0; f = out "/sheafwork.1.in:" start; printf "%s", block > f; close(f); next }
  examples && inside {
    line = $0
    gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
    gsub(/\\\(ti/, "~", line); gsub(/\\\(ga/, "`", line); gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
    block = block line "\n"
  }
' "$source_dir/doc/sheafwork.1.in"
shopt -s nullglob
examples=("$work"/examples/*)
readme_count=$(find "$work/examples" -name 'README.md:*' | wc -l)
man_count=$(find "$work/examples" -name 'sheafwork.1.in:*' | wc -l)
((readme_count > 0)) || fail "no example found in README.md"
((man_count > 0)) || fail "no example found in the manual page's EXAMPLES"

mkdir "$work/bin"
ln -s "$program" "$work/bin/sheafwork"
export PATH="$work/bin:$PATH" LC_ALL=C.UTF-8 HOME=$work

# The source lines that the pages $2... (page 1 first) hold, one per line with LF; fails where
# the notes, the line ends or the pages' lengths are not as a split writes them.
read_back() {
  local where=$1 count=$(($# - 1)) number=0 first_length=0 page length lines
  shift
  for page; do
    number=$((number + 1))
    local name=${page#"$scratch"/}
    grep -qv $'\r$' "$page" && fail "$where: $name has a line not ended by CR LF"
    mapfile -t lines < <(sed 's/\r$//' "$page")
    length=${#lines[@]}
    ((number == 1)) || [[ ${lines[0]} == "     (con't from page $((number - 1)))" ]] ||
      fail "$where: $name does not open with the note of page $((number - 1))"
    if ((number < count)); then
      [[ ${lines[-1]} == "     (con't on page $((number + 1)))" ]] ||
        fail "$where: $name does not close with the note of page $((number + 1))"
      ((number > 1)) || first_length=$length
      ((number == 1 || length == first_length)) || fail "$where: $name holds $length lines, page 1 $first_length"
      unset 'lines[-1]'
    else
      [[ ${lines[-1]-} != "     (con't on page "* ]] || fail "$where: the last page, $name, names a next page"
    fi
    ((number == 1)) || unset 'lines[0]'
    ((${#lines[@]} == 0)) || printf '%s\n' "${lines[@]}" | sed 's/^   $//'
  done
}

# Checks the pages the last command wrote: grouped by directory and by the name around the
# number, numbered 1 to the highest, holding one of the files there or what `git log` prints.
check_pages() {
  local where=$1 written name group number source found
  local -A highest=() pages=()
  while IFS= read -r -d '' written; do
    name=${written##*/}
    [[ $name =~ ^([^0-9]*)([0-9]+)([^0-9]*)$ ]] || continue
    if [[ ! -s $written ]] || grep -qv $'\r$' "$written"; then continue; fi
    group=${written%/*}/${BASH_REMATCH[1]}#${BASH_REMATCH[3]}
    number=$((10#${BASH_REMATCH[2]}))
    pages[$group:$number]=$written
    ((number <= ${highest[$group]-0})) || highest[$group]=$number
  done < <(find "$scratch" -path "$scratch/.git" -prune -o -type f -newer "$work/before" -print0)
  git -C "$scratch" log >"$work/git_log" 2>/dev/null || true
  for group in "${!highest[@]}"; do
    local -a ordered=()
    for ((number = 1; number <= highest[$group]; number++)); do
      [[ -n ${pages[$group:$number]-} ]] || fail "$where: page $number of ${group#"$scratch"/} was not written"
      ordered+=("${pages[$group:$number]}")
    done
    read_back "$where" "${ordered[@]}" >"$work/read_back"
    found=
    while IFS= read -r -d '' source; do
      if cmp -s "$work/read_back" "$source"; then found=$source; break; fi
    done < <(printf '%s\0' "$work/git_log"; find "$scratch" -path "$scratch/.git" -prune -o -type f -print0)
    [[ -n $found ]] || fail "$where: the pages ${group#"$scratch"/} hold no file of the example: $(head -c 300 "$work/read_back")"
    page_sets=$((page_sets + 1))
  done
}

for example in "${examples[@]}"; do
  where=${example##*/}
  scratch=$(mktemp -d "$work/run.XXXXXX") page_sets=0
  make_fixture "$scratch"
  # The commands of the example, and what each shows.
  commands=() shown=()
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      commands+=("${line#\$ }")
      shown+=("")
    elif [[ $line == '> '* && ${#commands[@]} -gt 0 ]]; then
      commands[-1]+=$'\n'"${line#> }"
    elif ((${#commands[@]})); then
      shown[-1]+="$line"$'\n'
    else
      fail "$where: '$line' stands before the example's first command"
    fi
  done <"$example"
  ((${#commands[@]})) || fail "$where: an example with no \"\$ \" line"
  for i in "${!commands[@]}"; do
    # Every file there is older than what the command writes.
    find "$scratch" -exec touch -h -d '2000-01-01' {} +
    touch -d '2001-01-01' "$work/before"
    printed=$(cd "$scratch" && bash -c "${commands[i]}" 2>&1 </dev/null; echo .)
    printed=${printed%.}
    [[ $printed == "${shown[i]}" ]] ||
      fail "$where: \$ ${commands[i]}"$'\n'"printed:"$'\n'"$printed"$'\n'"not, as the example shows:"$'\n'"${shown[i]}"
    check_pages "$where"
  done
  echo "$where: ${#commands[@]} commands printed as shown; $page_sets sets of pages hold their text"
done
echo "doc.examples: $readme_count examples of README.md and $man_count of the manual page run as they are written"
