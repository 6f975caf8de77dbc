#!/usr/bin/env bash
set -euo pipefail
# On a terminal whose own colours are dark on light, the screen a normal end leaves is blank
# light grey on black, all 25 rows of it: no row, the bottom one included, is left in the
# terminal's own colours.
source "$(dirname "$0")/lib.sh"

start_program ""
tmux_ set -g window-style "fg=black,bg=white"
wait_for_text_at 23 40 "Press  <ENTER>  to continue "
send_keys Enter
wait_for_text_at 5 10 "Name of file to be paginated "
send_keys Enter
expect_status 0
wait_for_blank_screen
for ((row = 1; row <= 25; row++)); do
  for column in 1 80; do
    [[ $(colours_at "$row" "$column") == "light grey/black" ]] ||
      fail "row $row, column $column is left in $(colours_at "$row" "$column"), not light grey on black"
  done
done
echo PASS
