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
mkfifo shown.fifo piped.fifo filed.fifo

# On a terminal: an 80x25 tmux pane, standard output and error both on it. The FIFO is opened
# for writing only once the pane runs, so that no process of the pane holds it open too.
cat >"$dir/run.sh" <<EOF_RUN
cd "$work" || exit 1
"$prog" -u shown.fifo
echo \$? >"$dir/status.new" && mv "$dir/status.new" "$dir/status"
exec sleep 3600
EOF_RUN
tmux_ -f /dev/null new-session -d -s main -x 80 -y 25 "sh '$dir/run.sh'"
pane_pid=$(tmux_ display-message -p -t main '#{pane_pid}')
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
progress_re='^sheafwork: [0-9]+ lines read, [0-9]+ pages written$'
[[ $(row_text 1) =~ $progress_re ]] || fail "the progress line reads \"$(row_text 1)\""
rows_blank 2 25 || fail "the progress line is not alone on the screen"

# A notice takes the line off first, and starts on a clean row.
printf '%s\n' "$(printf 'x%.0s' {1..80})" >&3
fed=$((fed + 1))
wait_for_text "too long."
row_is 1 "sheafwork: Line $fed is 8 too long." || fail "the notice reads \"$(row_text 1)\""
redrawn_below() { feed_one; [[ $(row_text 2) =~ $progress_re ]]; }
wait_until "the progress line under the notice" redrawn_below

# At the end it is erased, and the summary follows the notice.
exec 3>&-
wait_for_status
[[ $(cat "$dir/status") == 0 ]] || fail "status $(cat "$dir/status")"
shows_text "lines read" && fail "the progress line was left on the screen"
row_is 2 "The original text had $fed lines." || fail "row 2 reads \"$(row_text 2)\""
[[ $(row_text 3) == "There now are 1 pages." ]] || fail "row 3 reads \"$(row_text 3)\""
end_server

# Ctrl+C over the line: the line goes, and with it the terminal's echo of the key, so that
# the shell's next output starts at the start of a blank row. The pane's shell outlives the
# key (its trap runs a command) to write that output.
mkfifo stopped.fifo
cat >"$dir/run.sh" <<EOF_RUN
trap : INT
cd "$work" || exit 1
"$prog" -u stopped.fifo
echo \$? >"$dir/status.new" && mv "$dir/status.new" "$dir/status"
printf 'next output'
exec sleep 3600
EOF_RUN
rm -f "$dir/status"
tmux_ -f /dev/null new-session -d -s main -x 80 -y 25 "sh '$dir/run.sh'"
pane_pid=$(tmux_ display-message -p -t main '#{pane_pid}')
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

# On a pipe and on a file: the same long run, and nothing but the notice and the summary.
exec 4<>piped.fifo 5<>filed.fifo
{ "$prog" -u piped.fifo 2>&1 | cat >"$dir/piped"; } 4>&- 5>&- &
piped_run=$!
"$prog" -u filed.fifo >"$dir/filed.out" 2>"$dir/filed.err" 4>&- 5>&- &
filed_run=$!
# Fed for well over the second after which a terminal would show the line.
start=$(date +%s%N)
lines=0
while (($(date +%s%N) - start < 1500000000)); do
  lines=$((lines + 1))
  printf 'line %s\n' "$lines" | tee /dev/fd/5 >&4
  sleep "$poll_s"
done
exec 4>&- 5>&-
wait "$piped_run" "$filed_run"
[[ $(cat "$dir/piped") == "The original text had $lines lines."$'\n'"There now are 1 pages." ]] ||
  fail "on a pipe: $(cat -A "$dir/piped")"
[[ ! -s "$dir/filed.err" ]] || fail "on a file: $(cat -A "$dir/filed.err")"
[[ $(cat "$dir/filed.out") == "The original text had $lines lines."$'\n'"There now are 1 pages." ]] ||
  fail "on a file, standard output: $(cat -A "$dir/filed.out")"
echo PASS
