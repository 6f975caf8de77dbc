#!/usr/bin/env bash
set -euo pipefail
# A scripted split that runs for over a second shows how far it has come on one line of
# standard error when that is a terminal, redrawn in place and erased at the end or at Ctrl+C;
# with standard error a pipe or a file, nothing of it is written. The source is a FIFO held
# open by the test, so that the run lasts as long as the test feeds it.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work="$dir/work"
cd "$work"
mkfifo shown.fifo piped.fifo filed.fifo early.fifo viewed.fifo summary_filed.fifo quiet.fifo error_filed.fifo

# Runs the program in a fresh pane, its standard error on the pane too, with the arguments and
# redirections given as shell words. The FIFO it reads is to be opened for writing only once
# the pane runs, so that no process of the pane holds it open too.
program_stderr=
start_in_pane() {
  wrap_program in_pane "" "" "$*"
  start_program
}

# Never before a second has passed: three lines fed at once, a fourth half a second after
# they are split, and the run ended, show no progress. All the pane was sent is kept, so that
# a line drawn and then erased is seen too. The run's second starts no earlier than the FIFO
# has a writer, and ends before its status.
start_in_pane -u early.fifo
tmux_ pipe-pane -t main "cat >>'$dir/early.log'"
started=$(date +%s%N)
exec 6<>early.fifo
printf 'line 1\nline 2\nline 3\n' >&6
lines_split() { [[ -f PAGE1.TXT && $(wc -l <PAGE1.TXT) == "$1" ]]; }
wait_until "the three lines to be split" lines_split 3
# The run has read its lines: half a second on is half a second into its time at least.
sleep 0.5
printf 'line 4\n' >&6
# Closed only once the program has the line, or it would go with the FIFO.
wait_until "the fourth line to be split" lines_split 4
exec 6>&-
wait_for_status
ended=$(date +%s%N)
logged_summary() { grep -qF -- "$(told_pages_written 1)" "$dir/early.log"; }
wait_until "the summary in the pane's log" logged_summary
if ((ended - started < 1000000000)); then
  ! grep -q "lines read" "$dir/early.log" || fail "the progress line showed within the first second"
else
  echo "NOTE: the run took over a second here; not checked that no progress shows within it"
fi

# On a terminal: standard output and error both on it.
start_in_pane -u shown.fifo
exec 3<>shown.fifo

fed=0
feed_one() {
  fed=$((fed + 1))
  printf 'line %s\n' "$fed" >&3
}
feed_and_look() {
  feed_one
  shows_text "lines read"
}
wait_until "the progress line" feed_and_look
progress_re="^$(told_message '')[0-9]+ lines read, [0-9]+ pages written\$"
[[ $(row_text 1) =~ $progress_re ]] || fail "the progress line reads \"$(row_text 1)\""
rows_blank 2 25 || fail "the progress line is not alone on the screen"

# A notice takes the line off first, and starts on a clean row.
printf '%s\n' "$(printf 'x%.0s' {1..80})" >&3
fed=$((fed + 1))
wait_for_text "$(told_long_line "$fed" 8)"
row_is 1 "$(told_long_line_message shown.fifo "$fed" 8)" || fail "the notice reads \"$(row_text 1)\""
redrawn_below() { feed_one; [[ $(row_text 2) =~ $progress_re ]]; }
wait_until "the progress line under the notice" redrawn_below

# At the end it is erased, and the summary follows the notice.
exec 3>&-
wait_for_status
[[ $(cat "$dir/status") == 0 ]] || fail "status $(cat "$dir/status")"
shows_text "lines read" && fail "the progress line was left on the screen"
row_is 2 "$(told_lines_read "$fed")" || fail "row 2 reads \"$(row_text 2)\""
[[ $(row_text 3) == "$(told_pages_written 1)" ]] || fail "row 3 reads \"$(row_text 3)\""

# A line on view takes the progress line off first: its row holds only the line.
fed=0
start_in_pane -u --view viewed.fifo
exec 3<>viewed.fifo
wait_until "the progress line" feed_and_look
printf 'on view\n' >&3
wait_for_text "on view"
[[ $(screen_text | grep -F "on view" | sed 's/ *$//') == "on view" ]] ||
  fail "the line on view shares its row: \"$(screen_text | grep -F "on view")\""
exec 3>&-
wait_for_status

# With standard output in a file, the end leaves the terminal blank.
fed=0
start_in_pane -u summary_filed.fifo ">'$dir/summary_filed.out'"
exec 3<>summary_filed.fifo
wait_until "the progress line" feed_and_look
exec 3>&-
wait_for_status
rows_blank 1 25 || fail "the progress line was left on the terminal"
[[ $(cat "$dir/summary_filed.out") == "$(told_summary "$fed" 1)" ]] ||
  fail "standard output in a file: $(cat -A "$dir/summary_filed.out")"

# With -q the end writes no summary, and still takes the line off: the last the terminal gets
# is the erase. At one line a page, each line read has closed a page, so the pages written are
# one more than the lines read, which tells the two counts apart.
fed=0
start_in_pane -u -q -l 1 quiet.fifo
exec 3<>quiet.fifo
wait_until "the progress line" feed_and_look
counts_re="^$(told_message '')([0-9]+) lines read, ([0-9]+) pages written\$"
shown=$(row_text 1)
if ! [[ $shown =~ $counts_re ]] || ((BASH_REMATCH[2] != BASH_REMATCH[1] + 1)); then
  fail "at one line a page the progress line reads \"$shown\""
fi
exec 3>&-
wait_for_status
[[ $(cat "$dir/status") == 0 ]] || fail "with -q: status $(cat "$dir/status")"
wait_until "the progress line erased at the end with -q" rows_blank 1 25
end_server

# Ctrl+C over the line: the line goes, and with it the terminal's echo of the key, so that
# the shell's next output starts at the start of a blank row. The pane's shell outlives the
# key (its trap runs a command) to write that output.
mkfifo stopped.fifo
after_program="printf 'next output'"
start_in_pane -u stopped.fifo
after_program=
exec 3<>stopped.fifo
fed=0
wait_until "the progress line" feed_and_look
send_keys C-c
wait_for_status
[[ $(cat "$dir/status") == 130 ]] || fail "after Ctrl+C: status $(cat "$dir/status")"
wait_for_text "next output"
row_is 1 "next output" || fail "after Ctrl+C the row reads \"$(row_text 1)\""
rows_blank 2 25 || fail "after Ctrl+C more than the shell's output is on the screen"
exec 3>&-
end_server

# On a pipe and on a file: the same long run, and nothing but the notice and the summary. The
# line follows standard error, not standard output: with standard output on a terminal and
# standard error in a file, the file gets none of it. The three run at once, so each writes
# its pages in a directory of its own.
mkdir error_filed.pages piped.pages filed.pages
start_in_pane -u -d error_filed.pages error_filed.fifo "2>'$dir/error_filed.err'"
exec 6<>error_filed.fifo
exec 4<>piped.fifo 5<>filed.fifo
{ "$real_prog" -u -d piped.pages piped.fifo 2>&1 | cat >"$dir/piped"; } 4>&- 5>&- 6>&- &
piped_run=$!
"$real_prog" -u -d filed.pages filed.fifo >"$dir/filed.out" 2>"$dir/filed.err" 4>&- 5>&- 6>&- &
filed_run=$!
# Fed for well over the second after which a terminal would show the line.
start=$(date +%s%N)
lines=0
while (($(date +%s%N) - start < 1500000000)); do
  lines=$((lines + 1))
  printf 'line %s\n' "$lines" | tee /dev/fd/5 /dev/fd/6 >&4
  sleep "$poll_s"
done
exec 4>&- 5>&- 6>&-
wait "$piped_run" "$filed_run"
wait_for_status
[[ ! -s "$dir/error_filed.err" ]] || fail "standard error in a file: $(cat -A "$dir/error_filed.err")"
[[ $(cat "$dir/piped") == "$(told_summary "$lines" 1)" ]] ||
  fail "on a pipe: $(cat -A "$dir/piped")"
[[ ! -s "$dir/filed.err" ]] || fail "on a file: $(cat -A "$dir/filed.err")"
[[ $(cat "$dir/filed.out") == "$(told_summary "$lines" 1)" ]] ||
  fail "on a file, standard output: $(cat -A "$dir/filed.out")"
echo PASS
