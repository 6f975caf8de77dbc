#!/usr/bin/env bash
set -euo pipefail
# With --utf8 the dialogue echoes each character of a UTF-8 source as itself, a wide one in two
# cells, a byte outside any valid sequence as its PC glyph, and counts a line's width in
# columns; in a locale that cannot show a character, its cell shows "?".
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work=$dir/work
e_acute=$'\xc3\xa9'
a79=$(printf 'a%.0s' {1..79})
printf '%s\n' "Über café" "日本語 wide" "Привет" $'caf\x82 byte' $'e\xcc\x81 mark' "${a79}日 next" >"$work/notes.txt"
for ((i = 0; i < 73; i++)); do printf '%s' "$e_acute"; done >>"$work/notes.txt"
printf '\nlast\n' >>"$work/notes.txt"

plain_prog=$prog
prog="$dir/sheafwork-with-options"
printf '#!/bin/sh\nexec "%s" --lf --utf8 "$@"\n' "$plain_prog" >"$prog"
chmod +x "$prog"

# Splits notes.txt with viewing on and the defaults, under the given settings for env, and
# keeps the screen of the first notice, for the 86 columns of line 6. Line 7 is 73 characters
# in 146 bytes.
split_with_echo() {
  start_program "$@"
  answer_dialogue notes.txt y "" ""
  wait_for_text "$(told_long_line_row 6 14)"
  screen_text >"$dir/notice"
  send_keys Enter
  wait_for_text "$(told_long_line_row 7 1)"
  send_keys Enter
  wait_for_text "$(told_pages_written_row 1)"
  send_keys Enter
  expect_status 0
}

split_with_echo
# A wide character that would start in column 80 starts the next row.
if ! grep -qx -- "$a79 *" "$dir/notice" || ! grep -qx -- "日 next *" "$dir/notice"; then
  fail "the wide character at the row's end is not on the next row: $(cat "$dir/notice")"
fi
for line in "Über café" "日本語 wide" "Привет" "café byte" $'e\xcc\x81 mark'; do
  grep -qF -- "$line" "$dir/notice" || fail "\"$line\" is not echoed as itself: $(cat "$dir/notice")"
done
sed 's/$/\r/' "$work/notes.txt" | cmp -s - "$work/PAGE1.TXT" || fail "the page file is not the source's lines with CR LF"
rm "$work"/PAGE*.TXT

split_with_echo LANG=C
for line in "Uber cafe" "? ? ?  wide" "??????" "cafe byte" "e mark"; do
  grep -qF -- "$line" "$dir/notice" || fail "\"$line\" is not shown in the C locale: $(cat "$dir/notice")"
done
echo PASS
