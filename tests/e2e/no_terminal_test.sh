#!/usr/bin/env bash
# Where the program cannot draw its screen it says why on standard error and ends with status
# 1, leaving the terminal untouched; its command-line options work without a terminal.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

before_program='echo "earlier output"'
for setting in TERM=dumb TERM=no-such-terminal -u\ TERM; do
  start_program "$setting"
  expect_status 1
  grep -q "^$(told_message '')." "$dir/stderr" || fail "env $setting: no reason given on standard error"
  [[ $(wc -l <"$dir/stderr") == 1 ]] || fail "env $setting: more than one line on standard error"
  row_is 1 "earlier output" || fail "env $setting: the screen was touched"
done

# A terminal type that would clear the screen if echoed raw is told quoted.
start_program $'TERM=x\e[2J'
expect_status 1
read -r quoted_type <<'EOF_TOLD'
'x'$'\e''[2J'
EOF_TOLD
[[ $(cat "$dir/stderr") == "$(told_message "the terminal type $quoted_type is not known here")" ]] ||
  fail "a terminal type with an escape: $(cat -A "$dir/stderr")"
row_is 1 "earlier output" || fail "a terminal type with an escape: the screen was touched"

[[ $("$prog" --version </dev/null) == "sheafwork 1.0.0" ]] || fail "--version says $("$prog" --version)"
"$prog" --help </dev/null | grep -q '^Usage: sheafwork' || fail "--help gives no usage"

status_of "$prog" --no-such-option </dev/null >"$dir/out" 2>"$dir/err"
[[ $status == 2 ]] || fail "a bad argument gives status $status, not 2"
[[ ! -s "$dir/out" ]] || fail "a bad argument writes to standard output"
[[ $(cat "$dir/err") == "$(told_message "unrecognized option '--no-such-option'")"$'\n'"Try 'sheafwork --help' for more information." ]] ||
  fail "a bad argument gives on standard error: $(cat "$dir/err")"
echo PASS
