#!/usr/bin/env bash
# Shared by the end-to-end tests: each test runs the real program in a tmux server of its own,
# with an 80x25 pane, and looks at the pane's text and colours. Sourced by every *_test.sh,
# which gets the program's path as $1.
#
# Nothing here sleeps a fixed time to wait for the program: every wait polls the pane (or the
# status file) until what is expected shows up, and fails with the pane's contents on timeout.
#
# A test that cannot run on this machine says why and exits 77, which ctest shows as skipped.
set -euo pipefail

skip() {
  echo "SKIP: $*"
  exit 77
}

command -v tmux >/dev/null || skip "tmux is not installed"

prog=$(realpath "${1:?usage: $0 /path/to/sheafwork}")
# The program itself, whatever wrapper $prog becomes (wrap_program).
real_prog=$prog
dir=$(mktemp -d "${TMPDIR:-/tmp}/sheafwork-e2e.XXXXXX")
mkdir "$dir/work"
# Characters are counted, not bytes, and tmux reads and writes UTF-8.
export LC_ALL=C.UTF-8
poll_s=0.05
polls=200  # ten seconds

unset TMUX TMUX_PANE
tmux_() { tmux -S "$dir/tmux.sock" "$@"; }

# Ends the test's tmux server, and with it the pane's shell (by the hangup), before the test's
# directory goes.
pane_pid=
alive() { [[ -n $1 ]] && grep -q '^State:[[:space:]]*[^Z[:space:]]' "/proc/$1/status" 2>/dev/null; }
end_server() {
  tmux_ kill-server 2>/dev/null || true
  local i=0
  while alive "$pane_pid" && ((i++ < 100)); do sleep 0.05; done
  pane_pid=
}

cleanup() {
  end_server
  # A test may have left a directory its owner may not list (as an ordinary user, not root).
  chmod -R u+rwx "$dir" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# The terminal type the program is told it runs in: tmux's own if this machine knows it.
terminal_type=tmux-256color
for candidate in tmux-256color screen-256color xterm-256color; do
  if infocmp "$candidate" >/dev/null 2>&1; then
    terminal_type=$candidate
    break
  fi
done

fail() {
  echo "FAIL: $*" >&2
  if [[ -S "$dir/tmux.sock" ]]; then
    echo "--- pane:" >&2
    tmux_ capture-pane -p -t main 2>/dev/null | cat -n >&2 || true
    echo "---" >&2
  fi
  exit 1
}

# Runs the command, whatever its outcome, and leaves its exit status in $status.
status_of() {
  set +e
  "$@"
  status=$?
  set -e
}

# From now on $prog is a script that runs the shell commands `setup` (may be empty), then
# `exec PREFIX real_prog OPTIONS "$@"`: PREFIX a command that runs the program (valgrind ...,
# setpriv ...), OPTIONS words put before the arguments given, redirections too.
wrap_program() {
  local name=$1 setup=$2 prefix=${3:-} options=${4:-}
  cat >"$dir/$name.sh" <<EOF
#!/bin/sh
$setup
exec $prefix "$real_prog" $options "\$@"
EOF
  chmod 0755 "$dir/$name.sh"
  prog=$dir/$name.sh
}

# Starts the program in the pane with the given settings for env (NAME=value, -u NAME) and
# leaves its exit status in $dir/status. `before_program` and `after_program` may hold shell
# commands to run in the pane just before the program and once it has ended. After that the
# pane's shell stays, doing nothing, so that the last screen can be looked at undisturbed.
# A test may start the program again; the previous run's server is ended first.
before_program=${before_program:-}
after_program=${after_program:-}
# Where the program's standard error goes: a file, or with this set empty, the pane itself.
program_stderr=${program_stderr-$dir/stderr}
# Most tests start the program with no settings at all.
# shellcheck disable=SC2120
start_program() {
  end_server
  rm -f "$dir/status" "$dir/stderr"
  local to_stderr=
  [[ -z $program_stderr ]] || to_stderr="2>'$program_stderr'"
  cat >"$dir/tmux.conf" <<'EOF'
set -g status off
set -g history-limit 0
EOF
  # The shell outlives the program's Ctrl+C and Ctrl+\ and still writes its status: a trap that
  # runs a command lets the shell wait for the program, and is not passed on to it. A hangup
  # (the end of the server) ends the shell.
  cat >"$dir/run.sh" <<EOF
trap : INT QUIT
cd "$dir/work" || exit 1
$before_program
env -u LC_ALL LANG=C.UTF-8 TERM=$terminal_type env $* "$prog" $to_stderr
status=\$?
$after_program
echo \$status >"$dir/status.new" && mv "$dir/status.new" "$dir/status"
exec sleep 3600
EOF
  tmux_ -f "$dir/tmux.conf" new-session -d -s main -x 80 -y 25 "sh '$dir/run.sh'"
  pane_pid=$(tmux_ display-message -p -t main '#{pane_pid}')
  local size
  size=$(tmux_ display-message -p -t main '#{pane_width}x#{pane_height}')
  [[ $size == 80x25 ]] || fail "the pane is $size, not 80x25"
}

# Keys by tmux's names (Enter, Escape, BSpace, Left, F5, C-c ...).
send_keys() { tmux_ send-keys -t main "$@"; }

# Characters typed as they stand.
type_text() { tmux_ send-keys -t main -l -- "$1"; }

# The pane's 25 rows, each with all its blanks.
screen_text() { tmux_ capture-pane -p -N -t main; }

# The text of row (1-25), trailing blanks dropped.
row_text() { screen_text | sed -n "${1}p" | sed 's/ *$//'; }

# length characters of row from column on (1-based), blanks included.
text_at() {
  local text
  text=$(screen_text | sed -n "${1}p")
  echo "${text:$(($2 - 1)):$3}"
}

# Polls until the command succeeds, else fails with the message.
wait_until() {
  local what=$1
  shift
  local i
  for ((i = 0; i < polls; i++)); do
    if "$@"; then return 0; fi
    sleep "$poll_s"
  done
  fail "timed out waiting for $what"
}

shows_text() { screen_text | grep -qF -- "$1"; }
shows_text_at() { [[ $(text_at "$1" "$2" "${#3}") == "$3" ]]; }
row_is() { [[ $(row_text "$1") == "$2" ]]; }
rows_blank() {
  local row
  for ((row = $1; row <= $2; row++)); do [[ -z $(row_text "$row") ]] || return 1; done
}

wait_for_text() { wait_until "\"$1\" on the screen" shows_text "$1"; }
wait_for_text_at() { wait_until "\"$3\" at row $1, column $2" shows_text_at "$1" "$2" "$3"; }
wait_for_blank_screen() { wait_until "a blank screen" rows_blank 1 25; }

has_status() { [[ -s "$dir/status" ]]; }
wait_for_status() { wait_until "the program to end" has_status; }
exit_status() { cat "$dir/status"; }

expect_status() {
  wait_for_status
  local status
  status=$(exit_status)
  [[ $status == "$1" ]] || fail "exit status $status, expected $1 (stderr: $(cat "$dir/stderr"))"
}

expect_text_at() {
  local got
  got=$(text_at "$1" "$2" "${#3}")
  [[ $got == "$3" ]] || fail "row $1, column $2 shows \"$got\", expected \"$3\""
}

# The foreground and background colours the pane shows at row, column, by their PC names
# ("yellow", "light green", "light grey" ...), or "default" for the terminal's own, as
# "foreground/background"; "nothing" for a cell never written. Bold on one of the eight dark
# colours counts as its bright partner, as on a terminal with eight colours.
colours_at() {
  local row=$1 column=$2 line params fg=default bg=default bold=0 col=0 i
  local sgr_re=$'^\033\\[([0-9;]*)m' other_escape=$'\033'
  local -a p
  local names=(black red green brown blue magenta cyan "light grey" "dark grey" "light red"
               "light green" yellow "light blue" "light magenta" "light cyan" white)
  line=$(tmux_ capture-pane -p -e -N -t main -S $((row - 1)) -E $((row - 1)))
  while [[ -n $line ]]; do
    if [[ $line =~ $sgr_re ]]; then
      params=${BASH_REMATCH[1]:-0}
      line=${line:${#BASH_REMATCH[0]}}
      IFS=';' read -r -a p <<<"$params"
      for ((i = 0; i < ${#p[@]}; i++)); do
        case ${p[i]:-0} in
          0 | 00) fg=default bg=default bold=0 ;;
          1 | 01) bold=1 ;;
          22) bold=0 ;;
          3[0-7]) fg=$((p[i] - 30)) ;;
          39) fg=default ;;
          4[0-7]) bg=$((p[i] - 40)) ;;
          49) bg=default ;;
          9[0-7]) fg=$((p[i] - 90 + 8)) ;;
          10[0-7]) bg=$((p[i] - 100 + 8)) ;;
          38) if [[ ${p[i + 1]:-} == 5 ]]; then fg=$((p[i + 2])); ((i += 2)); else ((i += 4)); fi ;;
          48) if [[ ${p[i + 1]:-} == 5 ]]; then bg=$((p[i + 2])); ((i += 2)); else ((i += 4)); fi ;;
        esac
      done
    elif [[ $line == "$other_escape"* ]]; then
      line=${line:2}
    else
      ((++col))
      if ((col == column)); then
        if [[ $fg != default ]]; then
          if ((bold && fg < 8)); then fg=$((fg + 8)); fi
          fg=${names[fg]:-colour $fg}
        fi
        [[ $bg == default ]] || bg=${names[bg]:-colour $bg}
        echo "$fg/$bg"
        return
      fi
      line=${line:1}
    fi
  done
  echo "nothing"
}

# The foreground colour alone.
colour_at() {
  local colours
  colours=$(colours_at "$1" "$2")
  echo "${colours%/*}"
}

# The background colour alone.
background_at() {
  local colours
  colours=$(colours_at "$1" "$2")
  echo "${colours#*/}"
}

expect_colour_at() {
  local got
  got=$(colour_at "$1" "$2")
  [[ $got == "$3" ]] || fail "row $1, column $2 is in colour \"$got\", expected \"$3\""
}

# The pane's cursor as "row,column" (1-based).
cursor_position() { tmux_ display-message -p -t main '#{e|+:#{cursor_y},1},#{e|+:#{cursor_x},1}'; }

# The program waiting in a pause: at the title, after a notice, under the summary.
wait_for_pause() { wait_for_text_at 23 40 "Press  <ENTER>  to continue "; }

# The texts the program tells, spelt out once for every end-to-end test (tests/support/told.hpp
# spells them for the in-process tests): new words for a notice change them here alone.
# A line on standard error, without its line end.
told_message() { printf 'sheafwork: %s' "$1"; }
# The long-line notice's words for line $1, $2 characters too long, and the dialogue's notice
# row of them from column 1.
told_long_line() { printf 'Line %s is %s too long.' "$1" "$2"; }
told_long_line_row() { printf '     %s' "$(told_long_line "$1" "$2")"; }
# A scripted run's notice on standard error, for the file named $1 as told.
told_long_line_message() { told_message "$1: $(told_long_line "$2" "$3")"; }
# A source that does not exist, after its name as told.
told_not_found() { printf '%s not found.' "$1"; }
# The summary's sentences, the dialogue's rows of them from column 1, and both as a scripted
# run writes them on standard output (without the last line end).
told_lines_read() { printf 'The original text had %s lines.' "$1"; }
told_pages_written() { printf 'There now are %s pages.' "$1"; }
told_lines_read_row() { printf '   %s' "$(told_lines_read "$1")"; }
told_pages_written_row() { printf '   %s' "$(told_pages_written "$1")"; }
told_summary() { printf '%s\n%s' "$(told_lines_read "$1")" "$(told_pages_written "$2")"; }
# Where the end-of-text mark 0x1A stood: inside line $1, or after it; and, after where it stood
# ($1), what it left unread: $2 bytes, or for a source without a size (no $2) uncounted.
told_end_mark_in_line() { printf 'line %s ends at the end-of-text mark 0x1A' "$1"; }
told_end_mark_after_line() { printf 'the end-of-text mark 0x1A follows line %s' "$1"; }
told_end_mark() {
  if (($# < 2)); then
    printf '%s; anything after it is not read' "$1"
  elif (($2 == 1)); then
    printf '%s; 1 byte after it is not read' "$1"
  else
    printf '%s; %s bytes after it are not read' "$1" "$2"
  fi
}
# Pages $1 (more than one, as told) left from an earlier run.
told_pages_left() { printf '%s are left from an earlier run' "$1"; }
# A --page-name refused: the name $1 as given, unquoted, and why ($2).
told_invalid_page_name() { printf "invalid page name: '%s' (%s)" "$1" "$2"; }
# Standard input named as the source while it is closed.
told_input_closed() { printf 'standard input is closed'; }

# Held at the long-line notice for line $1, $2 characters too long, in its pause.
wait_for_long_line_notice() {
  wait_for_text "$(told_long_line_row "$1" "$2")"
  wait_for_pause
}

# The dialogue, one answer at a time, each given once its prompt shows. An empty answer is
# Enter alone, which takes the default.
answer_title() {
  wait_for_pause
  send_keys Enter
}
answer_source() {
  wait_for_text_at 5 10 "Name of file to be paginated "
  [[ -z $1 ]] || type_text "$1"
  send_keys Enter
}
# The view key (y or n) is taken at once, without Enter.
answer_view() {
  wait_for_text_at 7 10 "Do you want to view the output ? [n/Y] "
  type_text "$1"
}
answer_lines_per_page() {
  wait_for_text_at 9 10 "Number of lines per page [75] "
  [[ -z $1 ]] || type_text "$1"
  send_keys Enter
}
answer_max_line_chars() {
  wait_for_text_at 11 10 "Maximum number of characters per line [72] "
  [[ -z $1 ]] || type_text "$1"
  send_keys Enter
}

# The title's pause, then the four answers: the source's name, the view key, and the lines
# per page and longest line, where "" takes the default.
answer_dialogue() {
  answer_title
  answer_source "$1"
  answer_view "$2"
  answer_lines_per_page "$3"
  answer_max_line_chars "$4"
}

# The terminal modes the shell has before the program and finds after it: set before_program
# to $note_terminal_modes (or leave it out) and after_program to $keep_terminal_modes before
# start_program, then expect_terminal_restored once it has ended.
# shellcheck disable=SC2034  # read by the tests that source this file
note_terminal_modes='stty -g >"'"$dir"'/stty.before"'
# shellcheck disable=SC2034
keep_terminal_modes='stty -a >"'"$dir"'/stty"; stty -g >"'"$dir"'/stty.after"'
# The terminal as the shell needs it: line mode, echo, Enter as a line feed, flow control on,
# the cursor shown; and, where the modes before were noted, exactly those modes again.
expect_terminal_restored() {
  local modes
  modes=" $(tr -s ' \n' '  ' <"$dir/stty") "
  [[ $modes == *" echo "* ]] || fail "echo is off after the program: $modes"
  [[ $modes == *" icanon "* ]] || fail "line mode is off after the program: $modes"
  [[ $modes == *" icrnl "* ]] || fail "Enter no longer gives a line feed: $modes"
  [[ $modes == *" ixon "* ]] || fail "flow control is left off: $modes"
  if [[ -e $dir/stty.before ]]; then
    [[ $(cat "$dir/stty.after") == "$(cat "$dir/stty.before")" ]] ||
      fail "the terminal's modes are not those it had: $(cat "$dir/stty.before") before, $(cat "$dir/stty.after") after"
  fi
  [[ $(tmux_ display-message -p -t main '#{cursor_flag}') == 1 ]] || fail "the cursor is left hidden"
}
