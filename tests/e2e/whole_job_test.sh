#!/usr/bin/env bash
# A real text of several hundred lines, split with viewing on: the echo, a long-line notice
# with its pause, the summary, and the page files on disk.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

work=$dir/work
for ((i = 1; i <= 400; i++)); do
  if ((i % 10 == 0)); then
    printf '\r\n'
  elif ((i == 123)); then
    printf '%s\r\n' "$(printf 'x%.0s' {1..75})"
  else
    printf 'Line %d of the text, with some words after it.\r\n' "$i"
  fi
done >"$work/essay.txt"

start_program
answer_dialogue essay.txt y "" ""

wait_for_text "$(told_long_line_row 123 3)"
expect_colour_at 21 6 "light red"
expect_text_at 23 40 "Press  <ENTER>  to continue "
send_keys Escape
wait_for_text "$(told_pages_written_row 6)"
wait_for_text "$(told_lines_read_row 400)"
expect_colour_at 23 40 "light grey"
send_keys Enter
expect_status 0
rows_blank 1 25 || fail "the screen is not left blank"

# 75 lines on page 1, 74 on each later one: 400 lines fill pages 1-5 and leave 29 for page 6.
for page in 1 2 3 4 5 6; do [[ -f $work/PAGE$page.TXT ]] || fail "PAGE$page.TXT missing"; done
[[ ! -e $work/PAGE7.TXT ]] || fail "a seventh page was written"
[[ $(head -n 1 "$work/PAGE2.TXT") == "     (con't from page 1)"$'\r' ]] || fail "PAGE2.TXT begins $(head -n 1 "$work/PAGE2.TXT" | od -c)"
[[ $(tail -n 1 "$work/PAGE1.TXT") == "     (con't on page 2)"$'\r' ]] || fail "PAGE1.TXT ends $(tail -n 1 "$work/PAGE1.TXT" | od -c)"
[[ $(tail -c 2 "$work/PAGE6.TXT" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "PAGE6.TXT does not end in CR LF"
[[ $(wc -l <"$work/PAGE1.TXT") == 76 ]] || fail "PAGE1.TXT has $(wc -l <"$work/PAGE1.TXT") lines"
[[ $(wc -l <"$work/PAGE6.TXT") == 30 ]] || fail "PAGE6.TXT has $(wc -l <"$work/PAGE6.TXT") lines"
grep -qx $'   \r' "$work/PAGE1.TXT" || fail "no three-blank line for an empty one"
echo PASS
