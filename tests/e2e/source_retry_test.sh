#!/usr/bin/env bash
# A missing source is told in yellow and asked for again, as often as the user likes; a name
# typed in small letters then finds the file stored in capitals, and the whole run ends with 0.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

printf 'one\r\ntwo\r\n' >"$dir/work/NOTES.TXT"
start_program

answer_title
for missing in nope.txt "other file"; do
  wait_for_text_at 5 10 "Name of file to be paginated "
  type_text "$missing"
  send_keys Enter
  wait_for_text_at 21 10 "$(told_not_found "$missing")"
  expect_colour_at 21 10 yellow
  expect_text_at 23 40 "Press  <ENTER>  to continue "
  send_keys Enter
  wait_until "the notice to go" rows_blank 21 23
  row_is 5 "         Name of file to be paginated" || fail "the typed name is still shown: $(row_text 5)"
done

type_text notes.txt
send_keys Enter
wait_for_text_at 7 10 "Do you want to view the output ? [n/Y] "
send_keys n Enter Enter
wait_for_text "$(told_pages_written_row 1)"
row_is 13 "$(told_lines_read_row 2)" || fail "row 13: $(row_text 13)"
send_keys Enter
expect_status 0
[[ $(cat "$dir/work/PAGE1.TXT") == $'one\r\ntwo\r' ]] || fail "PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"
echo PASS
