#!/usr/bin/env bash
# A crash gives the terminal back before the program dies of it: whatever the signal, the
# shell finds the terminal with the modes it had and the cursor shown, the program's last
# screen still on it, and the status says which signal it died of. Here each signal is sent
# while the program waits, once in a typed name (cursor shown) and once in a pause (hidden).
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

# No core files in the work directory.
before_program="$note_terminal_modes; ulimit -c 0"
after_program=$keep_terminal_modes

for signal in SEGV ABRT BUS FPE ILL SYS TRAP; do
  start_with_pid
  wait_for_pause
  pid=$(program_pid)
  if [[ $signal == SEGV || $signal == ABRT ]]; then
    send_keys Enter
    wait_for_text_at 5 10 "Name of file to be paginated "
    type_text "notes"
    wait_for_text_at 5 39 "notes"
  fi
  kill -s "$signal" "$pid"
  expect_status $((128 + $(kill -l "$signal")))
  expect_terminal_restored
  [[ $(tmux_ display-message -p -t main '#{keypad_cursor_flag}#{keypad_flag}') == 00 ]] ||
    fail "$signal: the keypad is left in application mode"
  if [[ $signal == SEGV || $signal == ABRT ]]; then
    expect_text_at 5 10 "Name of file to be paginated notes"
  else
    expect_text_at 23 40 "Press  <ENTER>  to continue "
  fi
done
echo PASS
