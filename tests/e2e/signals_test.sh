#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program by the signal (status 128 + signal) wherever they find
# it: in the middle of a split, here held up waiting for more of its source, and during a
# long-line notice's pause. Either way the terminal is given back in line mode with echo, and
# the page files hold every line written before the signal, whole.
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
  ! shows_text "   There now are" || fail "the split went on to its end and the summary after SIGTERM"
  [[ ! -e $dir/work/PAGE406.TXT ]] || fail "the split went on to its last page after SIGTERM"
fi
echo PASS
