#!/usr/bin/env bash
# On a terminal type whose capabilities carry padding, the padding is worked out, never written
# as text: neither in what curses writes itself (vt100's cursor placement, "$<5>"), nor in the
# capabilities the program holds back to write just before an update (the key-pad's, the
# cursor's, the colours' reset), which some real entries pad too.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

infocmp vt100 >/dev/null 2>&1 || skip "the terminal type vt100 is not known here"
command -v tic >/dev/null || skip "tic is not installed"

# The pane's own terminal type with padding added to each capability held back.
terminfo=$dir/terminfo
cat >"$dir/padded.src" <<EOF
sheafwork-padded|$terminal_type with padding in the capabilities written before an update,
	smkx=\E[?1h\E=\$<10/>, civis=\E[?25l\$<10/>, cnorm=\E[?25h\$<10/>, op=\E[39;49m\$<10/>,
	use=$terminal_type,
EOF
tic -o "$terminfo" "$dir/padded.src" || fail "tic cannot compile the padded entry"

# The title screen, then an empty name, which ends the program; neither screen shows padding.
never_shows_padding() {
  start_program "$@"
  wait_for_pause
  ! shows_text '$<' || fail "padding written as text on the title screen ($*)"
  send_keys Enter
  answer_source ""
  expect_status 0
  ! shows_text '$<' || fail "padding written as text ($*)"
}
never_shows_padding TERM=vt100
never_shows_padding TERM=sheafwork-padded "TERMINFO=$terminfo"
echo PASS
