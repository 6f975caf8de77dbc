#!/usr/bin/env bash
# On a terminal type whose capabilities carry padding (vt100's "$<5>"), the padding is worked
# out, never written as text: the last cursor placement leaves nothing behind on the screen.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

infocmp vt100 >/dev/null 2>&1 || skip "the terminal type vt100 is not known here"

start_program TERM=vt100
answer_title
# An empty name ends the program.
answer_source ""
expect_status 0
shows_text '$<' && fail "padding written as text"
echo PASS
