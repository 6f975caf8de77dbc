#!/usr/bin/env bash
# The source cut short while it is being read, here while a long-line notice holds the split:
# the split goes on with what is left and ends normally, as if the source had always been that
# long, with no hang, no report and every page whole.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

# Large enough that the reader, which takes the source in blocks of 256 KiB, has not taken
# line 10000 by the notice for line 5.
source_lines 20000 5 >"$dir/work/SOURCE.TXT"
cp "$dir/work/SOURCE.TXT" "$dir/whole.txt"

# Cut inside line 10000, beyond what the reader has taken by the notice for line 5: the
# split sees 9999 lines and 7 characters of the 10000th, on 136 pages.
cut_at=$(($(line_offset "$dir/whole.txt" 10000) + 7))
head -c "$cut_at" "$dir/whole.txt" >"$dir/cut.txt"
printf '\r\n' >>"$dir/cut.txt"
expected_pages "$dir/cut.txt" 75 "$dir/expected"

start_program
answer_dialogue SOURCE.TXT y "" ""
wait_for_long_line_notice 5 8
truncate -s "$cut_at" "$dir/work/SOURCE.TXT"
send_keys Enter
wait_for_text "$(told_lines_read_row 10000)"
expect_text_at 23 40 "Press  <ENTER>  to continue "
shows_text "$(told_pages_written_row 136)" || fail "the summary does not count 136 pages"
send_keys Enter
expect_status 0
expect_pages_equal_to "$dir/expected"

# Cut to nothing: what the reader already holds is all there is.
rm -f "$dir"/work/PAGE*.TXT
cp "$dir/whole.txt" "$dir/work/SOURCE.TXT"
start_program
answer_dialogue SOURCE.TXT y "" ""
wait_for_long_line_notice 5 8
truncate -s 0 "$dir/work/SOURCE.TXT"
send_keys Enter
# The summary's row with the count left out: what stands before it and after it.
lines_row=$(told_lines_read_row 0)
wait_for_text "${lines_row%0*}"
lines_left=$(screen_text | grep -F -- "${lines_row%0*}" | sed 's/ *$//')
lines_left=${lines_left#"${lines_row%0*}"}
lines_left=${lines_left%"${lines_row#*0}"}
if [[ ! $lines_left =~ ^[0-9]+$ ]] || ((lines_left < 5 || lines_left >= 20000)); then
  fail "the summary counts \"$lines_left\" lines, not between 5 and 19999"
fi
send_keys Enter
expect_status 0
expect_pages_whole
echo PASS
