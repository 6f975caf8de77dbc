#!/usr/bin/env bash
# Backspace and Enter as terminals send them, whatever the terminal's description says: DEL
# (127) is Backspace where the description gives Backspace as ^H (vt100), and the keypad's
# Enter (ESC O M) is Enter where the description has no keypad Enter (tmux-256color, screen).
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

infocmp vt100 >/dev/null 2>&1 || skip "no description of vt100 here"

# DEL, which tmux sends for Backspace, takes back the last character typed.
start_program TERM=vt100
answer_title
wait_for_text_at 5 10 "Name of file to be paginated "
type_text "ab"
wait_for_text_at 5 39 "ab"
send_keys BSpace
wait_until "DEL to take back the b" row_is 5 "         Name of file to be paginated a"
send_keys Escape
wait_until "the typed name erased" row_is 5 "         Name of file to be paginated"
send_keys Enter
expect_status 0

tried=0
for terminal in tmux-256color screen; do
  # Only a description without a keypad Enter makes the case.
  infocmp -1 "$terminal" 2>/dev/null | grep -q '^[[:space:]]*cup=' || continue
  ! infocmp -1 "$terminal" | grep -q '^[[:space:]]*kent=' || continue
  tried=$((tried + 1))
  start_program TERM="$terminal"
  answer_title
  wait_for_text_at 5 10 "Name of file to be paginated "
  type_text "missing.txt"
  wait_for_text_at 5 39 "missing.txt"
  # The keypad's Enter in the keypad's own mode, byte for byte.
  send_keys -H 1b 4f 4d
  wait_for_text "$(told_not_found missing.txt)"
  wait_for_pause
  send_keys Enter
  wait_until "the name asked for again" row_is 5 "         Name of file to be paginated"
  send_keys -H 1b 4f 4d
  expect_status 0
done
((tried > 0)) || echo "NOTE: no description without a keypad Enter here; ESC O M not tried"
echo PASS
