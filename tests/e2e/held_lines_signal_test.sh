#!/usr/bin/env bash
# A scripted run writes the lines of a block to their page together, and a line longer than a
# block a piece at a time. A signal that ends it while it waits for more of its source, in the
# middle of such a line, leaves the page holding every whole line before it and nothing of
# that line; the run dies of the signal.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

fifo=$dir/work/SOURCE.TXT
trap 'exec 7>&- || true; cleanup' EXIT
cd "$dir/work"

# (A job started with & from a script has SIGINT ignored, so Ctrl+C is not among them.)
for signal in TERM HUP; do
  rm -f "$dir"/work/PAGE*.TXT "$fifo"
  source_lines 2000 >"$dir/whole_lines.txt"
  mkfifo "$fifo"
  exec 7<>"$fifo"
  "$real_prog" -q -l 32767 SOURCE.TXT </dev/null >"$dir/out" 2>"$dir/err" 7>&- &
  runner=$!
  cat "$dir/whole_lines.txt" >&7
  # 200 KB of a line whose end never comes.
  head -c 200000 /dev/zero | tr '\0' 'q' >&7
  # The line's pieces reach the page as the reader waits for the rest of it.
  wait_until "part of the long line in PAGE1.TXT" grep -qs '^qqqq' "$dir/work/PAGE1.TXT"
  kill -s "$signal" "$runner"
  status_of wait "$runner"
  [[ $status == $((128 + $(kill -l "$signal"))) ]] || fail "SIG$signal: status $status ($(cat "$dir/err"))"
  cmp -s "$dir/work/PAGE1.TXT" "$dir/whole_lines.txt" ||
    fail "SIG$signal: PAGE1.TXT holds $(wc -c <"$dir/work/PAGE1.TXT") bytes, not the 2000 whole lines"
  exec 7>&-
done
echo PASS
