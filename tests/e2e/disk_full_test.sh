#!/usr/bin/env bash
# A disk that fills in the middle of a page: the report names error 61 and the place that
# failed, the run fails, and the page files hold every line written before it, whole, with no
# half line after them.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# The small disk is mounted in a mount namespace of the test's own, so that the machine's
# mounts are left alone; a user namespace gives the right to mount there without root.
if [[ -z ${SHEAFWORK_OWN_MOUNTS:-} ]] && unshare -rm true 2>/dev/null; then
  SHEAFWORK_OWN_MOUNTS=1 exec unshare -rm bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=faults.sh
source "$(dirname "$0")/faults.sh"

mount -t tmpfs -o size=64k sheafwork-full "$dir/work" 2>/dev/null ||
  skip "no small disk can be mounted here (neither root nor a user namespace)"
# The pane's shell lives in the small disk until its server has ended; lazily all the same,
# so that nothing left in it keeps the disk mounted.
trap 'end_server; umount -l "$dir/work"; cleanup' EXIT

# Some 110 KB of lines of many lengths, and pages of some 23 KB, so that the disk fills in
# the middle of a page and inside a line, not between two.
source_lines 2500 >"$dir/SOURCE.TXT"
expected_pages "$dir/SOURCE.TXT" 500 "$dir/expected"

start_program
answer_dialogue ../SOURCE.TXT n 500 ""
wait_for_text "Error 61 at pgm-ctr: "
# The disk fills while a source line is written, so the report names that place.
shows_text "Error 61 at pgm-ctr: 24" || fail "the report names another place"
expect_status 1
expect_pages_prefix_of "$dir/expected"
(($(pages_written | wc -l) > 1)) || fail "the disk was full before page 2"

# One line a page: every page is a file of its own, and each takes a block of the small disk
# with its first byte. The disk fills when a new page's first line, its continued-from note, is
# written, and the report names that note's place, not the continued-on note's.
rm -f "$dir"/work/PAGE*.TXT
source_lines 100 >"$dir/SOURCE.TXT"
rm -rf "$dir/expected"
expected_pages "$dir/SOURCE.TXT" 1 "$dir/expected"
start_program
answer_dialogue ../SOURCE.TXT n 1 ""
wait_for_text "Error 61 at pgm-ctr: "
shows_text "Error 61 at pgm-ctr: 32" || fail "the report names another place than the continued-from note"
expect_status 1
expect_pages_prefix_of "$dir/expected"
last=$(pages_written | tail -n 1)
[[ ! -s $dir/work/$last ]] || fail "$last, where the disk filled, holds more than nothing"
echo PASS
