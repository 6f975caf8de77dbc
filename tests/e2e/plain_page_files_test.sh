#!/usr/bin/env bash
set -euo pipefail
# A page name already taken by something other than a plain file (a link, dangling or not, a
# pipe, a device, a socket, a directory) stops the program with report 75 at the opening of
# page 1, and nothing is emptied, created or written: the link's target keeps its bytes.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/faults.sh
source "$(dirname "$0")/faults.sh"

printf 'one\r\ntwo\r\n' >"$dir/work/NOTES.TXT"
printf 'precious\r\n' >"$dir/TARGET.TXT"

# Each entry of the work directory, the link's target and the name of the dangling one, with its
# kind, size and where a link points.
entries() { (cd "$dir" && find work TARGET.TXT NOWHERE.TXT -printf '%p %y %l %s\n' 2>/dev/null | sort) || true; }

make_entry() {
  local page=$dir/work/PAGE1.TXT
  case $1 in
    link) ln -s ../TARGET.TXT "$page" ;;
    dangling-link) ln -s ../NOWHERE.TXT "$page" ;;
    fifo) mkfifo "$page" ;;
    device) mknod "$page" c 1 3 2>/dev/null ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$page" 2>/dev/null ;;
    directory) mkdir "$page" ;;
  esac
}

tried=0
for kind in link dangling-link fifo device socket directory; do
  rm -rf "$dir/work/PAGE1.TXT"
  if ! make_entry "$kind"; then
    echo "not tried here: a $kind"
    continue
  fi
  before=$(entries)
  start_program
  answer_dialogue notes.txt n "" ""
  wait_for_text "Error 75 at pgm-ctr: 20"
  expect_status 1
  [[ $(entries) == "$before" ]] || fail "a $kind as page 1: the files changed: $(diff <(echo "$before") <(entries))"
  [[ $(cat "$dir/TARGET.TXT") == $'precious\r' ]] || fail "the link's target was written"
  ((++tried))
done
((tried >= 4)) || fail "only $tried kinds could be tried"
echo PASS
