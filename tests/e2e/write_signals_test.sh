#!/usr/bin/env bash
# SIGPIPE and SIGXFSZ do not end the program: a write that meets them fails as a write.
# SIGPIPE sent while the program waits changes nothing, and the job goes on to its end. A
# file-size limit reached exactly at the end of a line makes the next line's write fail with
# EFBIG: the program stops with the report of error 61, the page file holding every line up to
# the limit, whole, and the terminal given back with the shell's prompt on a row of its own.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

before_program=$note_terminal_modes
after_program=$keep_terminal_modes

# Lines of 62 characters and CR LF: 64 bytes, so that any limit in blocks of 512 bytes is
# reached at the end of a line, on page 1 (75 lines, 4800 bytes).
awk 'BEGIN { for (i = 1; i <= 200; i++) printf "line %05d %051d\r\n", i, 0 }' >"$dir/work/SOURCE.TXT"
expected_pages "$dir/work/SOURCE.TXT" 75 "$dir/expected"

start_with_pid
wait_for_pause
kill -s PIPE "$(program_pid)"
answer_dialogue SOURCE.TXT n "" ""
wait_for_text "$(told_pages_written_row 3)"
send_keys Enter
expect_status 0
expect_terminal_restored
expect_pages_equal_to "$dir/expected"

rm -f "$dir"/work/PAGE*.TXT
# Four blocks, whether the shell counts them in 512 or 1024 bytes.
before_program="$note_terminal_modes; ulimit -f 4"
start_program
answer_dialogue SOURCE.TXT n "" ""
wait_for_text "Error 61 at pgm-ctr: 24"
expect_status 1
expect_terminal_restored
[[ $(pages_written) == PAGE1.TXT ]] || fail "pages written: $(pages_written | tr '\n' ' ')"
size=$(stat -c %s "$dir/work/PAGE1.TXT")
((size == 2048 || size == 4096)) || fail "PAGE1.TXT holds $size bytes, not the four blocks of the limit"
expect_pages_prefix_of "$dir/expected"
report_row=$(screen_text | grep -n "^Error 61 at pgm-ctr: 24" | cut -d: -f1)
[[ $(cursor_position) == "$((report_row + 1)),1" ]] ||
  fail "the shell would go on at $(cursor_position), not below the report on row $report_row"
echo PASS
