#!/usr/bin/env bash
# Ctrl+Z suspends the program from an interactive shell with job control, and gives the shell
# its terminal meanwhile; `fg` brings it back with its screen redrawn and its keys as before
# (Ctrl+S still a key). The shell finds its own modes again when the program has ended.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v bash >/dev/null || skip "no bash to suspend the program from"

# The pane runs an interactive bash of its own instead of the program's usual shell.
end_server
printf 'set -g status off\nset -g history-limit 0\n' >"$dir/tmux.conf"
tmux_ -f "$dir/tmux.conf" new-session -d -s main -x 80 -y 25 \
  "cd '$dir/work' && env -u LC_ALL LANG=C.UTF-8 TERM=$terminal_type PS1='$ ' HISTFILE= bash --norc --noprofile -i"
pane_pid=$(tmux_ display-message -p -t main '#{pane_pid}')

# Types a command line and waits until bash has written the file the line ends with.
run_in_shell() {
  local line=$1 written=$2
  rm -f "$written"
  type_text "$line"
  send_keys Enter
  wait_until "the shell to run: $line" test -s "$written"
}

wait_for_text '$ '
run_in_shell "stty -g >'$dir/stty.before'" "$dir/stty.before"
# The program alone on its line: a list would go on with its next command at the suspension.
type_text "'$prog'"
send_keys Enter

answer_title
wait_for_text_at 5 10 "Name of file to be paginated "
type_text "notes"
wait_for_text_at 5 39 "notes"
send_keys C-z
wait_for_text "Stopped"
run_in_shell "stty -a >'$dir/stty'" "$dir/stty"
modes=" $(tr -s ' \n' '  ' <"$dir/stty") "
[[ $modes == *" echo "* && $modes == *" icanon "* ]] || fail "the suspended program holds the terminal: $modes"

send_keys C-l
type_text "fg"
send_keys Enter
wait_for_text_at 5 10 "Name of file to be paginated notes"
rows_blank 6 25 || fail "the screen is not redrawn as the program left it"
! shows_text "Stopped" || fail "the shell's output is still on the program's screen"
send_keys C-s
wait_for_text_at 5 44 "‼"
send_keys Escape
wait_until "the typed name erased" row_is 5 "         Name of file to be paginated"
send_keys Enter
wait_until "the shell's prompt after the program" row_is 1 '$'
run_in_shell "echo \$? >'$dir/status'; $keep_terminal_modes" "$dir/stty.after"
expect_status 0
expect_terminal_restored
echo PASS
