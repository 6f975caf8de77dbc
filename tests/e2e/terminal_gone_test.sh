#!/usr/bin/env bash
# The terminal going away (its tmux server killed) while the program waits in a long-line
# notice's pause, a page file open: the program ends by itself, promptly and without
# spinning, its page file closed with every line written before.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

# Clock ticks of processor time the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo gone; }

source_lines 300 5 >"$dir/work/SOURCE.TXT"
start_with_pid
answer_dialogue SOURCE.TXT n "" ""
wait_for_long_line_notice 5 8
pid=$(program_pid)
before=$(cpu_ticks "$pid")
tmux_ kill-server

# Up to 3 seconds for it to end (a zombie has ended), watching that it does not burn the processor meanwhile.
ticks_per_second=$(getconf CLK_TCK)
most=$before
for ((i = 0; i < 60; i++)); do
  alive "$pid" || break
  now=$(cpu_ticks "$pid")
  [[ $now == gone ]] || most=$now
  sleep 0.05
done
if alive "$pid"; then
  fail "the program still runs 3 seconds after its terminal went away, having used $((most - before)) ticks"
fi
# Half a second of processor time in that wait would be a loop, not a program winding up.
((most - before < ticks_per_second / 2)) || fail "the program used $((most - before)) ticks after its terminal went away"
[[ ! -s $dir/work/PAGE1.TXT ]] || ends_whole "$dir/work/PAGE1.TXT" || fail "PAGE1.TXT ends in half a line"
cmp -s "$dir/work/PAGE1.TXT" <(head -n 5 "$dir/work/SOURCE.TXT") || fail "PAGE1.TXT does not hold the first 5 lines"
echo PASS
