#!/usr/bin/env bash
# The title screen in its colours, the pause, the file-name prompt, and the way out by an empty
# name: a blank screen and exit status 0.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_program

wait_for_pause
expect_text_at 3 30 "SHEAFWORK"
expect_colour_at 3 30 yellow
row_is 5 "       This program splits an ASCII file into pages, appending a" || fail "row 5: $(row_text 5)"
row_is 13 "       The pages are output as page[n].txt" || fail "row 13: $(row_text 13)"
for row in 5 6 7 9 10 11 13; do expect_colour_at "$row" 8 "light green"; done
expect_colour_at 23 40 "light grey"

send_keys x
wait_for_text_at 5 10 "Name of file to be paginated "
expect_colour_at 5 10 "light magenta"
rows_blank 1 4 || fail "the title is still shown"
[[ $(cursor_position) == 5,39 ]] || fail "the cursor is at $(cursor_position), not after the prompt"

send_keys Enter
expect_status 0
rows_blank 1 25 || fail "the screen is not left blank"
[[ $(cursor_position) == 1,1 ]] || fail "the cursor is left at $(cursor_position), not at the top left"
[[ ! -e "$dir/work/PAGE1.TXT" ]] || fail "a page file was written"
echo PASS
