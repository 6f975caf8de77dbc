#!/usr/bin/env bash
set -euo pipefail
# Names as the user types them in a UTF-8 terminal: a name with an accented letter finds the
# file stored under it and is split; an arrow key typed into a name makes a name of no file,
# which is told as not found and asked for again.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/faults.sh
source "$(dirname "$0")/faults.sh"

printf 'un\r\ndeux\r\n' >"$dir/work/café.txt"

start_program
answer_dialogue café.txt n "" ""
wait_for_text "$(told_pages_written_row 1)"
row_is 13 "$(told_lines_read_row 2)" || fail "row 13: $(row_text 13)"
send_keys Enter
expect_status 0
[[ $(cat "$dir/work/PAGE1.TXT") == $'un\r\ndeux\r' ]] || fail "PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"
[[ $(ls "$dir/work") == $'PAGE1.TXT\ncafé.txt' ]] || fail "the directory holds $(ls "$dir/work")"

# The arrow is a key without a character: the name holds code 0, shown as a blank.
rm "$dir/work/PAGE1.TXT"
start_program
answer_title
wait_for_text_at 5 10 "Name of file to be paginated "
type_text café
send_keys Up
type_text .txt
send_keys Enter
wait_for_text_at 21 10 "$(told_not_found "café .txt")"
expect_colour_at 21 10 yellow
wait_for_pause
send_keys Enter
wait_until "the notice to go" rows_blank 21 23
wait_for_text_at 5 10 "Name of file to be paginated "
row_is 5 "         Name of file to be paginated" || fail "the typed name is still shown: $(row_text 5)"
type_text CAFé.TXT
send_keys Enter
wait_for_text_at 7 10 "Do you want to view the output ? [n/Y] "
send_keys n Enter Enter
wait_for_text "$(told_pages_written_row 1)"
send_keys Enter
expect_status 0
[[ $(cat "$dir/work/PAGE1.TXT") == $'un\r\ndeux\r' ]] || fail "PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"
echo PASS
