#!/usr/bin/env bash
set -euo pipefail
# One run, one directory: what a second copy of the program, or someone moving the directory
# about, can do to a split under way. Each source is a FIFO the test feeds, so that the split is
# caught part way and held there for as long as the attack takes; every wait is on a file.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work="$dir/work"
cd "$work"

# Two sources of many pages at five lines a page, told apart by every line, and the pages each
# gives when split alone: what a run that was not disturbed writes.
for ((i = 1; i <= 40; i++)); do printf 'a line %s\r\n' "$i"; done >"$dir/a.txt"
for ((i = 1; i <= 40; i++)); do printf 'b line %s\r\n' "$i"; done >"$dir/b.txt"
# For the dialogue, which stops at line 3, 80 characters long.
{
  printf 'd line 1\r\nd line 2\r\n%s\r\n' "$(printf 'x%.0s' {1..80})"
  for ((i = 4; i <= 12; i++)); do printf 'd line %s\r\n' "$i"; done
} >"$work/dlg.txt"
for source in a b; do
  mkdir "$dir/alone_$source"
  "$prog" -q -l 5 -d "$dir/alone_$source" "$dir/$source.txt" || fail "$source.txt alone: status $?"
done
mkdir "$dir/alone_dlg"
"$prog" -q -l 5 -d "$dir/alone_dlg" dlg.txt 2>/dev/null || fail "dlg.txt alone: status $?"

held_message() { told_message "$1: held by another sheafwork run (Error 70 at pgm-ctr: 15)"; }

# The page files of two directories are the same, by name and byte for byte, and nothing else
# is in the first.
same_pages() {
  diff -r "$1" "$2" >/dev/null || fail "$3: $1 holds $(ls "$1"), not the pages of $2"
}

# Runs the program in the background on the FIFO `name`.fifo under $dir, with the options
# given; its standard error goes to `name`.err and, once it has ended, its status to
# `name`.status. The FIFO is then opened for writing as file descriptor `fd`, which waits until
# the program has opened it.
start_on_fifo() {
  local name=$1 fd=$2
  shift 2
  rm -f "$dir/$name.fifo" "$dir/$name.status"
  mkfifo "$dir/$name.fifo"
  (
    status_of "$prog" "$@" "$dir/$name.fifo" 2>"$dir/$name.err"
    echo "$status" >"$dir/$name.status"
  ) &
  eval "exec $fd>\"\$dir/\$name.fifo\""
}
ended() { [[ -s $dir/$1.status ]]; }
ended_with() {
  wait_until "the run on $1.fifo to end" ended "$1"
  [[ $(cat "$dir/$1.status") == "$2" ]] || fail "the run on $1.fifo: status $(cat "$dir/$1.status") ($(cat "$dir/$1.err"))"
}
exists() { [[ -e $1 ]]; }
either_ended() { ended "$1" || ended "$2"; }

# Two runs started together into one directory: exactly one writes, and its pages are those it
# writes alone; the other is refused before it empties, creates or writes anything.
runs_started_together() {
  local pages=$dir/together
  mkdir "$pages"
  start_on_fifo a 5 -q -l 5 -d "$pages"
  start_on_fifo b 6 -q -l 5 -d "$pages"
  # Each waits for its first block: both go for the directory at once.
  head -c 200 "$dir/a.txt" >&5
  head -c 200 "$dir/b.txt" >&6
  wait_until "one of the two runs to be refused" either_ended a b
  local refused=a writing=b
  ended a || { refused=b writing=a; }
  [[ $(cat "$dir/$refused.status") == 1 ]] || fail "the run on $refused.fifo: status $(cat "$dir/$refused.status")"
  [[ $(cat "$dir/$refused.err") == "$(held_message "$pages")" ]] ||
    fail "the run refused told: $(cat "$dir/$refused.err")"
  ! ended "$writing" || fail "both runs ended: $(cat "$dir/a.err" "$dir/b.err")"
  if [[ $writing == a ]]; then
    tail -c +201 "$dir/a.txt" >&5
  else
    tail -c +201 "$dir/b.txt" >&6
  fi
  exec 5>&- 6>&-
  ended_with "$writing" 0
  same_pages "$pages" "$dir/alone_$writing" "the run that wrote"
}

# The dialogue holds its directory while it waits at a long-line notice: a scripted run there
# is refused, and the dialogue's pages, once it goes on, are those it writes alone.
run_while_the_dialogue_holds() {
  start_program
  answer_dialogue dlg.txt n 5 ""
  wait_for_long_line_notice 3 8
  cp PAGE1.TXT "$dir/dialogue_page1"
  status_of "$prog" -q "$dir/b.txt" 2>"$dir/scripted.err"
  [[ $status == 1 ]] || fail "a run while the dialogue holds the directory: status $status"
  [[ $(cat "$dir/scripted.err") == "$(held_message .)" ]] || fail "the run refused told: $(cat "$dir/scripted.err")"
  cmp -s PAGE1.TXT "$dir/dialogue_page1" || fail "the refused run changed PAGE1.TXT: $(cat -A PAGE1.TXT)"
  send_keys Enter
  wait_for_text "$(told_pages_written_row 3)"
  send_keys Enter
  expect_status 0
  mkdir "$dir/by_dialogue"
  mv PAGE*.TXT "$dir/by_dialogue/"
  same_pages "$dir/by_dialogue" "$dir/alone_dlg" "the dialogue"
}

# A scripted run holds its directory: the dialogue there stops with its report before any
# page, and the scripted run's pages are those it writes alone.
dialogue_while_a_run_holds() {
  start_program
  wait_for_pause
  start_on_fifo held 5 -q -l 5
  head -c 200 "$dir/a.txt" >&5
  wait_until "the scripted run's first page" exists PAGE1.TXT
  send_keys Enter
  answer_source dlg.txt
  answer_view n
  answer_lines_per_page 5
  answer_max_line_chars ""
  wait_for_text "Error 70 at pgm-ctr: 15"
  expect_status 1
  tail -c +201 "$dir/a.txt" >&5
  exec 5>&-
  ended_with held 0
  mkdir "$dir/by_scripted"
  mv PAGE*.TXT "$dir/by_scripted/"
  same_pages "$dir/by_scripted" "$dir/alone_a" "the run the dialogue found"
}

# The directory renamed, and a link to another put in its place, part way: every page still
# lands in the directory the split began in.
fed=0
# Feeds the next line of a.txt on file descriptor 5; true once the file named exists.
feed_a_line_until() {
  fed=$((fed + 1))
  sed -n "${fed}p" "$dir/a.txt" >&5
  [[ -e $1 ]]
}
directory_swapped_for_a_link() {
  local base=$dir/swap
  mkdir -p "$base/out" "$base/elsewhere"
  start_on_fifo swap 5 -q -l 5 -d "$base/out"
  fed=0
  wait_until "the split to reach page 3" feed_a_line_until "$base/out/PAGE3.TXT"
  mv "$base/out" "$base/moved"
  ln -s elsewhere "$base/out"
  tail -n +$((fed + 1)) "$dir/a.txt" >&5
  exec 5>&-
  ended_with swap 0
  same_pages "$base/moved" "$dir/alone_a" "the directory moved"
  [[ -z $(ls -A "$base/elsewhere") ]] || fail "pages went through the link: $(ls "$base/elsewhere")"
}

# The source seen through a second mount, a FUSE bind: another device number, the same inode,
# size and time. As a page it is refused, its bytes kept. A kernel bind mount keeps the device
# number, and is the same file by its device and inode.
mounted_view=
source_through_another_mount() {
  local base=$dir/mounts
  mkdir -p "$base/real" "$base/view"
  cp "$dir/a.txt" "$base/real/PAGE1.TXT"
  if ! command -v bindfs >/dev/null; then
    not_tried+=("the source through a FUSE bind: bindfs is not installed")
    return
  fi
  if ! bindfs "$base/real" "$base/view" 2>/dev/null; then
    not_tried+=("the source through a FUSE bind: bindfs cannot mount here")
    return
  fi
  mounted_view=$base/view
  [[ $(stat -c '%d %i' "$base/real/PAGE1.TXT") != "$(stat -c '%d %i' "$base/view/PAGE1.TXT")" &&
     $(stat -c '%i %s %y' "$base/real/PAGE1.TXT") == "$(stat -c '%i %s %y' "$base/view/PAGE1.TXT")" ]] ||
    fail "the FUSE bind shows $(stat -c '%d %i %s %y' "$base/view/PAGE1.TXT"), not the same file on another device"
  status_of "$prog" -q -d "$base/view" "$base/real/PAGE1.TXT" 2>"$dir/mounts.err"
  [[ $status == 1 ]] || fail "the source through another mount: status $status"
  [[ $(cat "$dir/mounts.err") == "$(told_message "$base/view/PAGE1.TXT: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)")" ]] ||
    fail "the source through another mount told: $(cat "$dir/mounts.err")"
  cmp -s "$base/real/PAGE1.TXT" "$dir/a.txt" || fail "the source through another mount was changed"
}
unmount_view() {
  [[ -z $mounted_view ]] || fusermount -u "$mounted_view" 2>/dev/null || umount "$mounted_view" 2>/dev/null || true
}
trap 'unmount_view; cleanup' EXIT

not_tried=()
while IFS='|' read -r attack what; do
  echo "-- $what"
  "$attack"
done <<'EOF_ATTACKS'
runs_started_together|two scripted runs started together into one directory
run_while_the_dialogue_holds|a scripted run while the dialogue holds the directory
dialogue_while_a_run_holds|the dialogue while a scripted run holds the directory
directory_swapped_for_a_link|the directory renamed and a link put in its place mid-split
source_through_another_mount|the source through a second mount, as a page
EOF_ATTACKS

((${#not_tried[@]} == 0)) || skip "the others passed; not tried here: ${not_tried[*]}"
echo PASS
