#!/usr/bin/env bash
# The terminal is given back as it was found: line mode and echo on, the cursor shown, the
# cursor keys in their normal mode and the normal screen, where the program's last screen stays.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

expect_usable_terminal() {
  expect_terminal_restored
  [[ " $(cat "$dir/stty") " == *" icrnl "* ]] || fail "Enter no longer gives a line feed: $(cat "$dir/stty")"
  [[ $(tmux_ display-message -p -t main '#{cursor_flag}') == 1 ]] || fail "the cursor is left hidden"
  [[ $(tmux_ display-message -p -t main '#{alternate_on}') == 0 ]] || fail "the alternate screen is left on"
  [[ $(tmux_ display-message -p -t main '#{keypad_cursor_flag}#{keypad_flag}') == 00 ]] ||
    fail "the keypad is left in application mode"
}

after_program=$keep_terminal_modes

# A normal end: an empty file name.
start_program
answer_title
answer_source ""
expect_status 0
expect_usable_terminal

# Ctrl+C while the program waits: it ends by the signal, and its last screen stays on the
# terminal with the shell's next output on a row of its own below the prompt.
before_program='echo "earlier output"'
start_program
wait_for_pause
rows_blank 1 1 || fail "the earlier output is still on the program's screen"
send_keys Enter
wait_for_text_at 5 10 "Name of file to be paginated "
type_text "notes"
wait_for_text_at 5 39 "notes"
send_keys C-c
expect_status 130
expect_usable_terminal
expect_text_at 5 10 "Name of file to be paginated notes"
[[ $(cursor_position) == 6,1 ]] || fail "the cursor is left at $(cursor_position), not at row 6, column 1"
echo PASS
