#!/usr/bin/env bash
set -euo pipefail
# A source in a directory that may be entered but not listed (mode 0711, as many home
# directories are), typed as it is stored, is found and split by an ordinary user.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/faults.sh
source "$(dirname "$0")/faults.sh"

# Root may list any directory, so the program runs as nobody.
as_user=()
if ((EUID == 0)); then
  if setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  elif runuser -u nobody -- true 2>/dev/null; then
    as_user=(runuser -u nobody --)
  else
    echo "SKIP: no ordinary user to run the program as"
    exit 77
  fi
  chmod 0711 "$dir"
  chmod 0777 "$dir/work"
  if ! "${as_user[@]}" test -x "$real_prog"; then
    echo "SKIP: nobody may not run $real_prog"
    exit 77
  fi
fi
wrap_program as_user "" "${as_user[*]}"

mkdir "$dir/work/home"
printf 'one\r\ntwo\r\n' >"$dir/work/home/Notes.txt"
chmod 0644 "$dir/work/home/Notes.txt"
if ((EUID == 0)); then chmod 0711 "$dir/work/home"; else chmod 0311 "$dir/work/home"; fi
if "${as_user[@]}" ls "$dir/work/home" >/dev/null 2>&1; then
  echo "SKIP: the directory can be listed all the same"
  exit 77
fi

start_program
answer_dialogue home/Notes.txt n "" ""
wait_for_text "$(told_pages_written_row 1)"
row_is 13 "$(told_lines_read_row 2)" || fail "row 13: $(row_text 13)"
send_keys Enter
expect_status 0
[[ $(cat "$dir/work/PAGE1.TXT") == $'one\r\ntwo\r' ]] || fail "PAGE1.TXT holds $(od -c "$dir/work/PAGE1.TXT")"
echo PASS
