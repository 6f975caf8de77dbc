#!/usr/bin/env bash
set -euo pipefail
# A scripted run reading its source from the terminal (FILE -) takes each line as it is typed:
# the echo of --view shows it at once, though the reader's block is far from full, and Ctrl+D
# ends the source. A typed end-of-text mark 0x1A ends it too, with nothing more awaited.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

wrap_program from_terminal "" "" "--lf --view -l 2 -"
start_program
type_text "first typed line"
send_keys Enter
# The terminal's own echo, then the program's: counted afresh at each look.
echoed_twice() { [[ $(screen_text | grep -c '^first typed line$') -eq 2 ]]; }
wait_until "the echo of the first line" echoed_twice
type_text "second"
send_keys Enter
wait_until "the continued-on note" shows_text "     (con't on page 2)"
send_keys C-d
wait_for_status
expect_status 0
wait_for_text "$(told_summary 2 2 | head -1)"
[[ $(cat "$dir/work/PAGE1.TXT") == $'first typed line\r\nsecond\r\n     (con\'t on page 2)\r' ]] ||
  fail "PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"

rm -f "$dir"/work/PAGE*.TXT
wrap_program mark_from_terminal "" "" "--lf -q -"
start_program
type_text "one"
send_keys Enter
# Ctrl+V first, so that the terminal passes Ctrl+Z on as the byte 0x1A.
type_text "two"
send_keys C-v C-z
type_text "three"
send_keys Enter
wait_for_status
expect_status 0
told=$(told_message "standard input: $(told_end_mark "$(told_end_mark_in_line 2)")")
[[ $(cat "$dir/stderr") == "$told" ]] || fail "the mark typed: standard error holds $(cat -A "$dir/stderr")"
[[ $(cat "$dir/work/PAGE1.TXT") == $'one\r\ntwo\r' ]] || fail "the mark typed: PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"
echo PASS
