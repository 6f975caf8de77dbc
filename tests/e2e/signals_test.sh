#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program by the signal (status 128 + signal) wherever they find
# it: in the middle of a split, here held up waiting for more of its source, and during a
# long-line notice's pause. Either way the terminal is given back in line mode with echo, and
# the page files hold every line written before the signal, whole. So does every other signal
# whose default ends a program, and the program then dies of it, so that Ctrl+C stops a
# shell's loop around it. A signal that was ignored when the program started stays ignored.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

after_program=$keep_terminal_modes
fifo=$dir/work/SOURCE.TXT
trap 'exec 7>&- || true; cleanup' EXIT

signal_status() { echo $((128 + $(kill -l "$1"))); }

for signal in TERM HUP; do
  # In the middle of a split: the source is a pipe that gives 100 lines and then nothing more,
  # so the program waits for its next block with page 2 open.
  rm -f "$dir"/work/PAGE*.TXT "$fifo"
  source_lines 100 >"$dir/first_100.txt"
  expected_pages "$dir/first_100.txt" 75 "$dir/expected-$signal"
  mkfifo "$fifo"
  # Opened both ways, so that the opening does not wait and the pipe stays open after the
  # lines have gone in.
  exec 7<>"$fifo"
  cat "$dir/first_100.txt" >&7
  start_with_pid
  answer_dialogue SOURCE.TXT y "" ""
  wait_until "line 100 in page 2" grep -q "^line 00100 " "$dir/work/PAGE2.TXT"
  kill -s "$signal" "$(program_pid)"
  expect_status "$(signal_status "$signal")"
  expect_terminal_restored
  expect_pages_equal_to "$dir/expected-$signal"
  exec 7>&-

  # During a long-line notice's pause.
  rm -f "$dir"/work/PAGE*.TXT "$fifo"
  source_lines 300 5 >"$dir/work/SOURCE.TXT"
  start_with_pid
  answer_dialogue SOURCE.TXT n "" ""
  wait_for_long_line_notice 5 8
  kill -s "$signal" "$(program_pid)"
  expect_status "$(signal_status "$signal")"
  expect_terminal_restored
  [[ $(pages_written) == PAGE1.TXT ]] || fail "pages written: $(pages_written | tr '\n' ' ')"
  cmp -s "$dir/work/PAGE1.TXT" <(head -n 5 "$dir/work/SOURCE.TXT") ||
    fail "PAGE1.TXT does not hold just the first 5 lines"
done

# A split busy with a long source on view, never waiting: the signal ends the split itself,
# long before its 406th page and the summary. The program is held while the signal is sent,
# so that it certainly arrives while the split is working.
rm -f "$dir"/work/PAGE*.TXT "$dir/work/SOURCE.TXT"
source_lines 30000 >"$dir/work/SOURCE.TXT"
start_with_pid
answer_dialogue SOURCE.TXT y 75 ""
pid=$(program_pid)
wait_until "page 2" test -e "$dir/work/PAGE2.TXT"
kill -s STOP "$pid"
split_had_ended=no
[[ ! -e $dir/work/PAGE406.TXT ]] || split_had_ended=yes
kill -s TERM "$pid"
kill -s CONT "$pid"
expect_status 143
expect_terminal_restored
expect_pages_whole
if [[ $split_had_ended == yes ]]; then
  echo "NOTE: the split had reached its last page before it could be held; not checked that the signal ends it"
else
  pages_row=$(told_pages_written_row 0)
  ! shows_text "${pages_row%0*}" || fail "the split went on to its end and the summary after SIGTERM"
  [[ ! -e $dir/work/PAGE406.TXT ]] || fail "the split went on to its last page after SIGTERM"
fi

# Every signal whose default ends a program, but for a crash's, ends this one as SIGTERM does:
# the terminal given back first, then the program killed by that very signal, which a shell
# shows as 128 + the signal. Sent while the program waits at the title screen.
before_program="$note_terminal_modes; ulimit -c 0"
for signal in INT QUIT TERM HUP USR1 USR2 ALRM VTALRM PROF XCPU IO PWR STKFLT; do
  start_noting_end
  wait_for_pause
  kill -s "$signal" "$(program_pid)"
  expect_status "$(signal_status "$signal")"
  expect_terminal_restored
  expect_killed_by "$signal"
  expect_text_at 23 40 "Press  <ENTER>  to continue "
done
before_program=
rm -f "$dir/stty.before"

# Ctrl+C stops a shell's loop around the program, in a scripted run and in the dialogue alike:
# the program dies of the signal once its files are closed and the terminal is given back, so
# bash stops too instead of going on to the next file. The first file is a pipe that gives a
# line and then nothing more; the second must not be split.
cat >"$dir/loop.sh" <<EOF
#!/usr/bin/env bash
for f in a b; do
  if [[ \$RUN == dialogue ]]; then "$real_prog"; else "$real_prog" -u "\$f"; fi
  echo "\$f" >>"$dir/went_on"
done
EOF
chmod +x "$dir/loop.sh"
for run in scripted dialogue; do
  rm -f "$dir"/work/PAGE*.TXT "$dir/work/a" "$dir/went_on"
  mkfifo "$dir/work/a"
  exec 7<>"$dir/work/a"
  printf 'from a\n' >&7
  printf 'from b\n' >"$dir/work/b"
  prog=$dir/loop.sh start_program "RUN=$run"
  if [[ $run == scripted ]]; then
    wait_until "the first file's line" grep -qs "^from a" "$dir/work/PAGE1.TXT"
  else
    wait_for_pause
  fi
  send_keys C-c
  expect_status 130
  expect_terminal_restored
  [[ ! -e $dir/went_on ]] || fail "$run: the loop went on after Ctrl+C: $(tr '\n' ' ' <"$dir/went_on")"
  ! grep -qs "^from b" "$dir/work/PAGE1.TXT" || fail "$run: the second file was split after Ctrl+C"
  exec 7>&-
done

# Started with SIGHUP ignored (a shell's trap '' HUP, as nohup does), the dialogue takes a
# hang-up as nothing and goes on.
before_program="trap '' HUP"
after_program="$keep_terminal_modes; trap - HUP"
start_with_pid
wait_for_pause
kill -s HUP "$(program_pid)"
answer_title
answer_source ""
expect_status 0
before_program=
after_program=$keep_terminal_modes

# So does a scripted run, under nohup and hung up, or started with & from a script (as here),
# which leaves Ctrl+C ignored: it goes on to its summary.
cd "$dir/work"
for signal in HUP INT; do
  rm -f "$dir"/work/PAGE*.TXT "$fifo"
  mkfifo "$fifo"
  exec 7<>"$fifo"
  printf 'first\n' >&7
  wrapper=()
  [[ $signal == INT ]] || wrapper=(nohup)
  # Not in a subshell: a subshell's exec would give the program back the shell's own SIGINT.
  "${wrapper[@]}" "$real_prog" -u SOURCE.TXT </dev/null >"$dir/out" 2>"$dir/err" 7>&- &
  runner=$!
  wait_until "the first line to be split" grep -qs "^first" "$dir/work/PAGE1.TXT"
  kill -s "$signal" "$runner"
  printf 'second\n' >&7
  exec 7>&-
  status_of wait "$runner"
  [[ $status == 0 ]] || fail "SIG$signal ignored at the start: status $status (stderr: $(cat "$dir/err"))"
  [[ $(cat "$dir/work/PAGE1.TXT") == $'first\r\nsecond\r' ]] ||
    fail "SIG$signal ignored at the start: PAGE1.TXT holds $(cat -A "$dir/work/PAGE1.TXT")"
done
echo PASS
