#!/usr/bin/env bash
# Ctrl+\ ends the program as Ctrl+C does, here in a long-line notice's pause with a page file
# open: status 128 + SIGQUIT, the page file closed holding every line written before, the
# terminal given back with the modes it had and the last screen left on it.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

before_program=$note_terminal_modes
after_program=$keep_terminal_modes
source_lines 300 5 >"$dir/work/SOURCE.TXT"
start_program
answer_dialogue SOURCE.TXT n "" ""
wait_for_long_line_notice 5 8
send_keys "C-\\"
expect_status 131
expect_terminal_restored
[[ $(pages_written) == PAGE1.TXT ]] || fail "pages written: $(pages_written | tr '\n' ' ')"
cmp -s "$dir/work/PAGE1.TXT" <(head -n 5 "$dir/work/SOURCE.TXT") ||
  fail "PAGE1.TXT does not hold just the first 5 lines"
expect_text_at 21 1 "$(told_long_line_row 5 8)"
echo PASS
