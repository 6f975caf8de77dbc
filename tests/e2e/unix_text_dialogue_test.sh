#!/usr/bin/env bash
set -euo pipefail
# With --lf the dialogue shows the same screens as without it and only reads the source by the
# Unix-text rule; its page files are those of a scripted run of the same file with --lf.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work=$dir/work
for ((i = 1; i <= 100; i++)); do echo "note $i"; done >"$work/notes.txt"

# Goes through the dialogue on notes.txt with the defaults, keeping the screens of the title
# and of the questions.
dialogue() {
  local keep=$1
  start_program
  wait_for_pause
  screen_text >"$dir/$keep.title"
  answer_title
  answer_source notes.txt
  answer_view n
  answer_lines_per_page ""
  wait_for_text_at 11 10 "Maximum number of characters per line [72] "
  screen_text >"$dir/$keep.questions"
  answer_max_line_chars ""
}

# The program started as `sheafwork --lf`.
wrap_program with_lf "" "" --lf
dialogue lf
wait_for_text "$(told_pages_written_row 2)"
wait_for_text "$(told_lines_read_row 100)"
screen_text >"$dir/lf.summary"
send_keys Enter
expect_status 0
mkdir "$dir/by_dialogue"
mv "$work"/PAGE*.TXT "$dir/by_dialogue/"

# The same screens without the option, up to the split, where the source is read otherwise.
prog=$real_prog
dialogue plain
wait_for_text "$(told_long_line_row 1 720)"
send_keys Escape
wait_for_text "$(told_pages_written_row 1)"
wait_for_text "$(told_lines_read_row 1)"
send_keys Enter
expect_status 0
for screen in title questions; do
  cmp -s "$dir/lf.$screen" "$dir/plain.$screen" || fail "the $screen screen differs with --lf"
done
rm "$work"/PAGE*.TXT

(cd "$work" && "$real_prog" -u notes.txt </dev/null >/dev/null) || fail "the scripted run failed"
diff -r "$dir/by_dialogue" "$work" -x notes.txt >/dev/null || fail "the dialogue and the scripted run wrote other pages"
echo PASS
