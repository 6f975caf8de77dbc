#!/usr/bin/env bash
# The terminal's bottom row stays as the program left it when the program ends. On a terminal
# whose own colours are dark on light, a normal end leaves all 25 rows blank in light grey on
# black, none of them in the terminal's own colours; on a terminal 24 rows high, a report on
# the last row stays, moved up one row so that the shell's prompt gets a row of its own.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

start_program
tmux_ set -g window-style "fg=black,bg=white"
answer_title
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

# Thirty lines on view, then one too long to be read: the report stands on row 24, the last.
{
  source_lines 30
  head -c 33000 /dev/zero | tr '\0' x
  printf '\r\n'
} >"$dir/work/SOURCE.TXT"
start_program
tmux_ resize-window -t main -x 80 -y 24
pane_of_24_rows() { [[ $(tmux_ display-message -p -t main '#{pane_height}') == 24 ]]; }
wait_until "a pane of 24 rows" pane_of_24_rows
answer_dialogue SOURCE.TXT y "" ""
wait_for_text "Error 15 at pgm-ctr: 22"
expect_status 1
row_is 23 "Error 15 at pgm-ctr: 22" || fail "the report is gone: row 23 shows \"$(row_text 23)\""
[[ $(cursor_position) == 24,1 ]] || fail "the shell would go on at $(cursor_position), not below the report"
echo PASS
