#!/usr/bin/env bash
# The title screen reaches the terminal in a few writes, not one a row, and the key wait sleeps
# until a key comes: no poll with a timer behind it, so nothing wakes the program while it
# waits. Counted with strace, on a terminal type that clears in colour, as most do.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v strace >/dev/null || skip "strace is not installed"
strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
infocmp xterm-256color >/dev/null 2>&1 || skip "the terminal type xterm-256color is not known here"

trace=$dir/trace
program=$prog
prog=$dir/traced.sh
# LeakSanitizer cannot work under ptrace; a build with the sanitizers is traced without it.
cat >"$prog" <<EOF_WRAPPER
#!/bin/sh
ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0" exec strace -f -o '$trace' -e trace=write,pselect6,poll,ppoll,select,read '$program' "\$@"
EOF_WRAPPER
chmod +x "$prog"

start_program TERM=xterm-256color
answer_title
# An empty name ends the program.
answer_source ""
expect_status 0

# The writes from the start to the first wait for a key.
writes=$(sed -n '/ppoll(/q; / write(/p' "$trace" | wc -l)
grep -q ' ppoll(\[{fd=[0-9]*, events=POLLIN}\], 1, NULL,' "$trace" || fail "the key wait is no ppoll without a timer: $(grep -c poll "$trace") polls"
((writes <= 4)) || fail "the title screen took $writes writes"
timed=$(grep -E ' (poll\(.*\], [0-9]+, [1-9]|ppoll\(.*\], [0-9]+, \{|p?select6?\(.*\{tv_)' "$trace" || true)
[[ -z $timed ]] || fail "a wait with a timer: $timed"
echo PASS
