#!/usr/bin/env bash
# valgrind's memcheck over one whole split, long-line notice and summary included, and over
# one run-time error report: no invalid access and no memory definitely lost. Curses keeps
# some memory to the end on purpose; that is still reachable and not counted.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

command -v valgrind >/dev/null || skip "valgrind is not installed"
found_errors=99
wrap_program memcheck "" "valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --error-exitcode=$found_errors --log-file='$dir/memcheck.log'"
# The program starts and draws many times slower under valgrind.
polls=1200

expect_clean_memcheck() {
  local status
  wait_for_status
  status=$(exit_status)
  [[ -e $dir/memcheck.log ]] || fail "the program did not run under valgrind"
  [[ $status != "$found_errors" ]] || fail "memcheck found errors: $(cat "$dir/memcheck.log")"
  [[ $status == "$1" ]] || fail "exit status $status, expected $1 (stderr: $(cat "$dir/stderr"))"
}

# A split of 200 lines, one of them empty and one too long, viewed, into three pages.
{
  source_lines 80 40
  printf '\r\n'
  source_lines 119 | sed 's/^line /more /'
} >"$dir/work/SOURCE.TXT"
start_program
answer_dialogue SOURCE.TXT y "" ""
wait_for_long_line_notice 40 8
send_keys Enter
wait_for_text "$(told_lines_read_row 200)"
shows_text "$(told_pages_written_row 3)" || fail "the summary does not count 3 pages"
send_keys Enter
expect_clean_memcheck 0
rm "$dir/memcheck.log"

# A report: an answer too large for 16 bits.
start_program
answer_title
answer_source SOURCE.TXT
answer_view n
answer_lines_per_page 40000
wait_for_text "Error 6 at pgm-ctr: 1"
expect_clean_memcheck 1
echo PASS
