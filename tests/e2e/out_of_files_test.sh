#!/usr/bin/env bash
# A program that may open no more files cannot read the terminal's description: it says so,
# not that the terminal type is unknown, and ends with status 1, the screen untouched.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Standard input, output and error, and the terminal: nothing more. The limit is set just
# before the program starts, so that the shell around it can still redirect its output.
wrap_program few_files "ulimit -n 4 || exit"
before_program='echo "earlier output"'
start_program
expect_status 1
grep -q "^$(told_message "no more files can be opened")" "$dir/stderr" ||
  fail "the reason given is not the real one: $(cat "$dir/stderr")"
[[ $(wc -l <"$dir/stderr") == 1 ]] || fail "more than one line on standard error: $(cat "$dir/stderr")"
row_is 1 "earlier output" || fail "the screen was touched"
echo PASS
