#!/usr/bin/env bash
# A failure stops the program with its one-row report, which stays readable on the terminal
# after the program has ended; the exit status says the run failed.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

printf 'one\r\n' >"$dir/work/NOTES.TXT"
mkdir "$dir/work/FOLDER"

# An answer too large for 16 bits: the report stands below the answer's row.
start_program
answer_title
answer_source notes.txt
answer_view n
answer_lines_per_page 40000
expect_status 1
row_is 11 "Error 6 at pgm-ctr: 1" || fail "row 11: $(row_text 11)"
rows_blank 10 10 || fail "row 10 is not blank"
expect_colour_at 11 1 "light grey"
row_is 9 "         Number of lines per page [75] 40000" || fail "the answer is gone: $(row_text 9)"
[[ $(cursor_position) == 12,1 ]] || fail "the shell would go on at $(cursor_position), on the report's row"
[[ ! -e "$dir/work/PAGE1.TXT" ]] || fail "a page file was written"

# A directory named as the source fails at its opening; row 6 stays blank as row 10 did.
start_program
answer_title
answer_source folder
expect_status 1
row_is 7 "Error 75 at pgm-ctr: 10" || fail "row 7: $(row_text 7)"
echo PASS
