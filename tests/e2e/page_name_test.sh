#!/usr/bin/env bash
set -euo pipefail
# Pages named by --page-name: in a scripted run, names that a shell's pattern lists in page
# order; in the dialogue, the same screens as without the option and the pages of a scripted
# run of the same file, under the names given.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work=$dir/work
# 1200 lines at 100 a page make 13 pages: PAGE10.TXT sorts before PAGE2.TXT, page010.txt after
# page002.txt.
for ((i = 1; i <= 1200; i++)); do printf 'note %s\r\n' "$i"; done >"$work/notes.txt"
(cd "$work" && "$real_prog" -q -l 100 notes.txt </dev/null) || fail "the scripted run failed"
(cd "$work" && "$real_prog" -q -l 100 --page-name=page%03d.txt notes.txt </dev/null) ||
  fail "the scripted run with --page-name failed"
for ((n = 1; n <= 13; n++)); do
  cmp -s "$work/PAGE$n.TXT" "$work/$(printf 'page%03d.txt' "$n")" || fail "page $n differs under its name"
done
[[ ! -e $work/page014.txt ]] || fail "a 14th page was written"
in_order=$(for ((n = 1; n <= 13; n++)); do cat "$work/PAGE$n.TXT"; done | md5sum)
[[ $(cat "$work"/page*.txt | md5sum) == "$in_order" ]] || fail "cat page*.txt does not give the pages in order"
mkdir "$dir/scripted"
mv "$work"/page*.txt "$dir/scripted/"

# Goes through the dialogue on notes.txt at 100 lines a page, keeping the screens of the
# title, of the questions and of the summary.
dialogue() {
  local keep=$1
  start_program
  wait_for_pause
  screen_text >"$dir/$keep.title"
  answer_title
  answer_source notes.txt
  answer_view n
  answer_lines_per_page 100
  wait_for_text_at 11 10 "Maximum number of characters per line [72] "
  screen_text >"$dir/$keep.questions"
  answer_max_line_chars ""
  wait_for_text "$(told_pages_written_row 13)"
  screen_text >"$dir/$keep.summary"
  send_keys Enter
  expect_status 0
}

wrap_program named "" "" "--page-name=page%03d.txt"
dialogue named
diff -r "$dir/scripted" "$work" -x notes.txt -x 'PAGE*.TXT' >/dev/null ||
  fail "the dialogue wrote other pages than the scripted run: $(ls "$work")"
rm "$work"/page*.txt "$work"/PAGE*.TXT
prog=$real_prog
dialogue plain
for screen in title questions summary; do
  cmp -s "$dir/named.$screen" "$dir/plain.$screen" || fail "the $screen screen differs with --page-name"
done
echo PASS
