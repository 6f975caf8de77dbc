#!/usr/bin/env bash
# Ctrl+S and Ctrl+Q reach the program as the keys they are, codes 19 and 17, not as the
# terminal's flow control: each ends a pause, and each is one glyph in a typed name, as every
# other control key is that is not a signal. The terminal's own modes, flow control on, are
# back when the program has ended.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

before_program=$note_terminal_modes
after_program=$keep_terminal_modes
start_program

wait_for_pause
send_keys C-s
wait_for_text_at 5 10 "Name of file to be paginated "
type_text "missing.txt"
send_keys Enter
wait_for_text "$(told_not_found missing.txt)"
wait_for_pause
send_keys C-q
wait_until "the name asked for again" row_is 5 "         Name of file to be paginated"

# Each key a cell of its own, shown as the PC shows its code.
send_keys C-s C-q C-a C-d C-o C-r C-t C-u C-v C-w C-y
wait_for_text_at 5 39 "‼◄☺♦☼↕¶§▬↨↓"
send_keys Escape
wait_until "the typed keys erased" row_is 5 "         Name of file to be paginated"
send_keys Enter
expect_status 0
expect_terminal_restored
echo PASS
