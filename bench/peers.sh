#!/usr/bin/env bash
# A scripted run (`sheafwork -q -w 32767 SOURCE`) paired in one run with the least work the
# rules allow (least_work_split --batched --look-up --left-over) and with its peers on the
# same source: split -l 75, fold -w 72, an awk script that writes the very same pages, cat
# into one file, and touch making the pages' files empty (what creating them costs alone);
# and with itself under --utf8. Each round runs every command once, one right after another,
# in an order that turns by one each round, so that what load the machine has falls on all of
# them; the figures are medians over the rounds of each round's ratio. On the
# benchmark's two sources that are not ASCII (bench/write_source) it pairs the run with
# --utf8 alone, once as above and once with every line's columns counted (-w one byte short of
# its lines, which their columns stay within).
#
#   bench/peers.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR is a build of the bench preset (build-bench). The sources (about 3.5 GB) are made
# once in WORK_DIR (default $TMPDIR/sheafwork-peers, never in the repository), and each run
# writes its pages in an empty directory there, removed after it. PEERS_ROUNDS sets the rounds
# (default 5); PEERS_SOURCES picks sources by name (default all: large medium small
# short_lines one_line mixed japanese); PEERS_BEFORE names another build of the program,
# timed in the same rounds on the sources it can split.
set -euo pipefail

build=$(cd "${1:?usage: bench/peers.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-${TMPDIR:-/tmp}/sheafwork-peers}
rounds=${PEERS_ROUNDS:-5}
prog=$build/sheafwork
floor=$build/bench/least_work_split
counted_width=32767
before=${PEERS_BEFORE:-}
mkdir -p "$work"
out=$work/out

# name lines bytes-per-line (CR LF included): printable lines that change from line to line.
make_source() {
  local file=$work/$1.txt
  [[ -s $file ]] && return
  awk -v lines="$2" -v width="$(($3 - 2))" 'BEGIN {
    base = "the quick brown fox jumps over the lazy dog 0123456789 "
    while (length(text) < width + 100) text = text base
    for (i = 1; i <= lines; i++) printf "%s\r\n", substr(text, i % 50 + 1, width)
  }' >"$file.new"
  mv "$file.new" "$file"
}

# 7 million lines of 100 to 199 bytes, 1 GB in all.
make_short_lines() {
  local file=$work/$1.txt
  [[ -s $file ]] && return
  awk 'BEGIN {
    base = "the quick brown fox jumps over the lazy dog 0123456789 "
    while (length(text) < 400) text = text base
    for (i = 1; i <= 7000000; i++) printf "%s\r\n", substr(text, i % 50 + 1, 100 + (i * 37) % 100)
  }' >"$file.new"
  mv "$file.new" "$file"
}

make_one_line() {
  local file=$work/$1.txt
  [[ -s $file ]] && return
  head -c 104857600 /dev/zero | tr '\0' 'x' >"$file.new"
  printf '\r\n' >>"$file.new"
  mv "$file.new" "$file"
}

# The same pages as the program writes for a source of CR LF lines, 75 a page.
# shellcheck disable=SC2016
awk_pages='BEGIN { RS = "\r\n"; ORS = "\r\n"; page = 1; file = "PAGE1.TXT"; printf "" >file }
{
  print ($0 == "" ? "   " : $0) >file
  if (++n >= 75) {
    print "     (con'"'"'t on page " page + 1 ")" >file
    close(file)
    page++
    file = "PAGE" page ".TXT"
    print "     (con'"'"'t from page " page - 1 ")" >file
    n = 1
  }
}'

# Runs one command of a round in an empty directory and prints its wall time in seconds.
run_one() {
  local what=$1 source=$2
  rm -rf "$out"
  mkdir "$out"
  cd "$out"
  local start=$EPOCHREALTIME
  case $what in
    sheafwork) "$prog" -q -w 32767 "$source" 2>/dev/null ;;
    utf8) "$prog" -q -w 32767 --utf8 "$source" 2>/dev/null ;;
    counted) "$prog" -q -w "$counted_width" --utf8 "$source" 2>/dev/null ;;
    before) "$before" -q -w 32767 "$source" 2>/dev/null ;;
    floor) "$floor" "$source" 75 --batched --look-up --left-over 2>/dev/null ;;
    split) split -l 75 "$source" ;;
    fold) fold -w 72 "$source" >folded.txt ;;
    awk) awk "$awk_pages" "$source" ;;
    cat) cat "$source" >copy.txt ;;
    touch) touch "${page_names[@]}" ;;
  esac
  local end=$EPOCHREALTIME
  cd "$work"
  echo "$((${end/./} - ${start/./}))"
}

# Peak resident size in kB, from the kernel's count for the child of /usr/bin/time (far
# smaller than the program, so it cannot stand for the program's own).
peak_kb() {
  rm -rf "$out"
  mkdir "$out"
  (cd "$out" && /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1) || true
  cat "$work/peak"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The pages of the floor and of the awk script are the program's, byte for byte. Their names
# are kept for touch.
check_same_pages() {
  local source=$1 others=$2
  rm -rf "$work/by_program" "$out"
  mkdir "$out"
  (cd "$out" && "$prog" -q -w 32767 "$source" 2>/dev/null)
  mv "$out" "$work/by_program"
  mapfile -t page_names < <(ls "$work/by_program")
  for other in $others; do
    mkdir "$out"
    (cd "$out" && case $other in
      floor) "$floor" "$source" 75 --batched --look-up --left-over 2>/dev/null ;;
      awk) awk "$awk_pages" "$source" ;;
    esac)
    diff -rq "$work/by_program" "$out" >/dev/null || echo "  $other DOES NOT WRITE THE SAME PAGES"
    rm -rf "$out"
  done
  rm -rf "$work/by_program"
}

# source-name then the commands to pair; the program is each ratio's numerator.
measure() {
  local name=$1 source=$work/$1.txt
  shift
  local commands=(sheafwork "$@")
  declare -A times=()
  local r k
  for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < ${#commands[@]}; k++)); do
      local what=${commands[$(((k + r) % ${#commands[@]}))]}
      times[$what]+="$(run_one "$what" "$source") "
    done
  done
  rm -rf "$out"
  printf '%s (%s MB), %s rounds, load %s\n' "$name" "$(($(stat -c %s "$source") / 1000000))" "$rounds" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
  local own theirs ratios
  read -ra own <<<"${times[sheafwork]}"
  printf '  %-10s %8.3f s\n' sheafwork "$(printf '%s\n' "${own[@]}" | median | awk '{ print $1 / 1e6 }')"
  for what in "$@"; do
    read -ra theirs <<<"${times[$what]}"
    ratios=()
    # --utf8 is held to the same run without it: its ratio is the other way round.
    for ((r = 0; r < rounds; r++)); do
      if [[ $what == utf8 || $what == counted ]]; then
        ratios+=("$(awk -v a="${theirs[$r]}" -v b="${own[$r]}" 'BEGIN { print a / b }')")
      else
        ratios+=("$(awk -v a="${own[$r]}" -v b="${theirs[$r]}" 'BEGIN { print a / b }')")
      fi
    done
    local low high
    low=$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)
    high=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)
    local label="sheafwork / $what"
    [[ $what != utf8 ]] || label="--utf8 / without"
    [[ $what != counted ]] || label="--utf8 -w $counted_width / without"
    printf '  %-10s %8.3f s   %s: %.2f (%.2f-%.2f)\n' "$what" \
      "$(printf '%s\n' "${theirs[@]}" | median | awk '{ print $1 / 1e6 }')" "$label" \
      "$(printf '%s\n' "${ratios[@]}" | median)" "$low" "$high"
  done
}

wanted=${PEERS_SOURCES:-large medium small short_lines one_line mixed japanese}
for name in $wanted; do
  case $name in
    large) make_source large 32767 32752 ;;
    medium) make_source medium 30000 3002 ;;
    small) make_source small 32767 62 ;;
    short_lines) make_short_lines short_lines ;;
    one_line) make_one_line one_line ;;
    mixed) [[ -s $work/mixed.txt ]] || "$build/bench/write_source" "$work" mixed.txt 30000 3000 mixed ;;
    japanese) [[ -s $work/japanese.txt ]] || "$build/bench/write_source" "$work" japanese.txt 3000 32000 japanese ;;
  esac
done
printf '10 lines\r\n%.0s' {1..10} >"$work/ten_lines.txt"

for name in $wanted; do
  case $name in
    large | medium | small)
      check_same_pages "$work/$name.txt" "floor awk"
      measure "$name" floor split fold awk cat touch utf8 ${before:+before}
      ;;
    mixed | japanese)
      counted_width=31999
      [[ $name != mixed ]] || counted_width=2999
      measure "$name" utf8 counted
      ;;
    *)
      check_same_pages "$work/$name.txt" floor
      measure "$name" floor utf8
      ;;
  esac
done

echo "peak resident size (kB):"
for name in ten_lines $wanted; do
  printf '  %-12s %s\n' "$name" "$(peak_kb "$prog" -q -w 32767 "$work/$name.txt")"
done
rm -rf "$out" "$work/peak"
