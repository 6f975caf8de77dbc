#!/usr/bin/env bash
set -euo pipefail
# A FILE named on the command line is split at once: no question, no key awaited and no
# terminal opened, in a session of its own with nothing on standard input and TERM unset.
# Output, notices, failures and statuses as the program tells them.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

work="$dir/work"
cd "$work"

# Runs the program without a terminal, reading the file named first; its output lands in
# $dir/out and $dir/err, its exit status in $status.
run_reading() {
  local input=$1
  shift
  status_of env -u TERM setsid -w "$prog" "$@" <"$input" >"$dir/out" 2>"$dir/err"
}
run() { run_reading /dev/null "$@"; }

expect_run() {
  local want_status=$1 want_out=$2 want_err=$3
  [[ $status == "$want_status" ]] || fail "status $status, expected $want_status (stderr: $(cat "$dir/err"))"
  [[ $(cat "$dir/out") == "$want_out" ]] || fail "standard output: $(cat "$dir/out"), expected: $want_out"
  [[ $(cat "$dir/err") == "$want_err" ]] || fail "standard error: $(cat "$dir/err"), expected: $want_err"
}

# Moves the page files into a directory of their own, for comparing.
keep_pages() {
  rm -rf "${dir:?}/$1"
  mkdir "$dir/$1"
  mv PAGE*.TXT "$dir/$1/"
}

# A 200-line file with Unix line ends.
for ((i = 1; i <= 200; i++)); do echo "line $i of the notes"; done >notes.txt

# Without --lf it is one long line, as in the dialogue; that the text has Unix line ends is
# told once, first.
lf_notice=$(told_message "notes.txt: line 1 holds LF line ends; give --lf to split Unix text")
one_line_notice=$(told_long_line_message notes.txt 1 $(($(wc -c <notes.txt) - 72)))
run notes.txt
expect_run 0 "$(told_summary 1 1)" "$lf_notice"$'\n'"$one_line_notice"
keep_pages one_line

# Only an LF before any CR tells it: not a CR text with an LF inside a later line; an LF text
# read as one long line tells it before the line's notice.
printf 'first\r\nsecond\nhalf\r\n' >cr_first.txt
run cr_first.txt
expect_run 0 "$(told_summary 2 1)" ""
rm -f PAGE*.TXT cr_first.txt
for ((i = 1; i <= 2000; i++)); do echo "line $i of a long Unix text"; done >long_unix.txt
env -u TERM setsid -w "$prog" - <long_unix.txt >"$dir/out" 2>"$dir/err" || status=$?
length=$(wc -c <long_unix.txt)
[[ $(cat "$dir/err") == "$(told_message "standard input: line 1 holds LF line ends; give --lf to split Unix text")"$'\n'"$(told_long_line_message "standard input" 1 $((length - 72)))" ]] ||
  fail "an LF text over the longest line: $(cat "$dir/err")"
cmp -s PAGE1.TXT <(cat long_unix.txt; printf '\r\n') || fail "an LF text over the longest line is not copied whole"
rm -f long_unix.txt
rm -f PAGE*.TXT

run --lf notes.txt
expect_run 0 "$(told_summary 200 3)" ""
[[ $(head -n 1 PAGE1.TXT) == $'line 1 of the notes\r' ]] || fail "PAGE1.TXT does not begin with line 1 and CR LF"
[[ $(tail -n 1 PAGE1.TXT) == $'     (con\'t on page 2)\r' ]] || fail "PAGE1.TXT does not end with its note"
keep_pages from_file

# Standard input, a pipe, by the same rules.
run_reading notes.txt -u -
expect_run 0 "$(told_summary 200 3)" ""
keep_pages redirected
diff -r "$dir/from_file" "$dir/redirected" >/dev/null || fail "- from a redirected file gives other pages"
run_reading <(sed -n p notes.txt) -u -
expect_run 0 "$(told_summary 200 3)" ""
keep_pages piped
diff -r "$dir/from_file" "$dir/piped" >/dev/null || fail "- from a pipe gives other pages"

# The benchmark's command lines.
run -l 1 notes.txt
expect_run 0 "$(told_summary 1 2)" "$lf_notice"$'\n'"$one_line_notice"
rm -f PAGE*.TXT

# Usage errors: the reason, then where to read more, on standard error; status 2; no page file.
# A row of three is a page name refused: the name, then why.
while IFS='|' read -r arguments reason why; do
  [[ -n $why ]] && reason=$(told_invalid_page_name "$reason" "$why")
  read -r -a words <<<"$arguments"
  run "${words[@]}"
  [[ $status == 2 ]] || fail "$arguments: status $status, expected 2"
  [[ ! -s "$dir/out" ]] || fail "$arguments: standard output is not empty"
  [[ $(sed -n 1p "$dir/err") == "$(told_message "$reason")" ]] || fail "$arguments: $(sed -n 1p "$dir/err")"
  [[ $(sed -n 2p "$dir/err") == "Try 'sheafwork --help' for more information." ]] ||
    fail "$arguments: no pointer to --help"
  [[ $(wc -l <"$dir/err") == 2 ]] || fail "$arguments: more than the reason and the pointer: $(cat "$dir/err")"
  compgen -G 'PAGE*' >/dev/null && fail "$arguments: a page file was made"
done <<'EOF_CASES'
-l 0 notes.txt|invalid lines per page: '0' (a whole number from -32768 to 32767, not 0)
--lines=x notes.txt|invalid lines per page: 'x' (a whole number from -32768 to 32767, not 0)
-w 24 notes.txt|invalid width: '24' (a whole number from 25 to 32767)
--width=40000 notes.txt|invalid width: '40000' (a whole number from 25 to 32767)
--frobnicate notes.txt|unrecognized option '--frobnicate'
-x notes.txt|invalid option -- 'x'
notes.txt -l|option requires an argument -- 'l'
--view=1 notes.txt|option '--view' doesn't allow an argument
notes.txt other.txt|extra operand 'other.txt'
-l 3|option '-l' is for a split of a FILE named on the command line
-d .|option '-d' is for a split of a FILE named on the command line
--quiet|option '--quiet' is for a split of a FILE named on the command line
notes.txt --directory|option '--directory' requires an argument
--page-name=page.txt notes.txt|page.txt|no %d for the page number
--page-name=p%d-%d notes.txt|p%d-%d|more than one %d
--page-name=p%s notes.txt|p%s|'%s' is not %d, %0Nd or %%
--page-name=pages/%d|pages/%d|a '/', which no page name may hold: -d names the directory
--page-name= notes.txt||empty; it needs a %d for the page number
EOF_CASES

# --help and --version, with every option and its default.
run --help
[[ $status == 0 && ! -s "$dir/err" ]] || fail "--help: status $status"
for shown in '-l, --lines=N' '(default 75)' '-w, --width=N' '(default 72)' '--view' '-u, --lf' '--version' \
  '-d, --directory=DIR' '-q, --quiet' '--utf8' '--page-name=FORMAT'; do
  grep -qF -- "$shown" "$dir/out" || fail "--help does not show $shown"
done
run --version
expect_run 0 "sheafwork 1.0.0" ""

# --help and --version that cannot be written: told on standard error, status 1.
: >"$dir/out"
for option in --help --version; do
  set +e
  "$prog" "$option" </dev/null >/dev/full 2>"$dir/err"
  status=$?
  set -e
  expect_run 1 "" "$(told_message "write error: No space left on device")"
  set +e
  "$prog" "$option" </dev/null >&- 2>"$dir/err"
  status=$?
  set -e
  expect_run 1 "" "$(told_message "write error: Bad file descriptor")"
done

# Quiet: no summary on success, the same pages; long lines and failures still told.
run -q --lf notes.txt
expect_run 0 "" ""
keep_pages quiet
diff -r "$dir/from_file" "$dir/quiet" >/dev/null || fail "-q gives other pages"
run --quiet notes.txt
expect_run 0 "" "$lf_notice"$'\n'"$one_line_notice"
rm -f PAGE*.TXT
run -q notes2.txt
expect_run 1 "" "$(told_message "$(told_not_found notes2.txt)")"

# A missing source: told, status 1, no page file.
run -u notes2.txt
expect_run 1 "" "$(told_message "$(told_not_found notes2.txt)")"
compgen -G 'PAGE*' >/dev/null && fail "a missing source made a page file"

# Every message quotes what it names as a shell reads it: no control byte reaches the
# terminal, a name of backslashes stays apart from one of real escapes, and the name told,
# pasted into bash, is the file's.
hostile=$'\e]0;PWNED\a.txt'
spelt='\e]0;PWNED\a.txt'
read -r hostile_told <<'EOF_TOLD'
''$'\e'']0;PWNED'$'\a''.txt'
EOF_TOLD
# The first line of standard error is the message, after the program's name, and no line
# holds a byte that is not printable ASCII.
expect_told() {
  [[ $(sed -n 1p "$dir/err") == "$(told_message "$2")" ]] || fail "$1: status $status, $(sed -n 1p "$dir/err" | cat -A)"
  ! LC_ALL=C grep -qv '^[[:print:]]*$' "$dir/err" || fail "$1: a control byte told: $(cat -A "$dir/err")"
}
run -u "$hostile"
expect_told "not found" "$(told_not_found "$hostile_told")"
run -u "$spelt"
expect_told "not found, spelt with backslashes" "$(told_not_found "'$spelt'")"
while IFS='|' read -r case_name told; do
  case $case_name in
    "extra operand") run notes.txt $'\e[2J' ;;
    "a bad value") run -l $'\e]0;X\a' notes.txt ;;
    "an unknown long option") run $'--\e[2J' notes.txt ;;
    "an unknown letter") run $'-\e' notes.txt ;;
    "a C1 control in UTF-8") run -w $'\xc2\x9b2J' notes.txt ;;
    "a failure") mkdir "$hostile" && run "$hostile" && rmdir "$hostile" ;;
  esac
  expect_told "$case_name" "${told//@/"$hostile_told"}"
done <<'EOF_CASES'
extra operand|extra operand ''$'\e''[2J'
a bad value|invalid lines per page: ''$'\e'']0;X'$'\a' (a whole number from -32768 to 32767, not 0)
an unknown long option|unrecognized option '--'$'\e''[2J'
an unknown letter|invalid option -- ''$'\e'
a C1 control in UTF-8|invalid width: ''$'\302\233''2J' (a whole number from 25 to 32767)
a failure|@: Is a directory (Error 75 at pgm-ctr: 11)
EOF_CASES
[[ $(eval "printf '%s' $hostile_told") == "$hostile" ]] || fail "the name told, pasted into bash, is not the file's"

# A name bash would expand is told in quotes; bytes from 0x80 are told as they are in a UTF-8
# locale and escaped in any other. Each name told, pasted into bash, is the name given.
cafe=$'caf\xc3\xa9'
while IFS='|' read -r locale name told; do
  name=${name//@/$cafe}
  LC_ALL=$locale run -u "$name"
  [[ $status == 1 && $(cat "$dir/err") == "$(told_message "$(told_not_found "$told")")" ]] ||
    fail "$name in $locale: status $status, $(cat -A "$dir/err")"
  [[ $(eval "printf '%s' $told") == "$name" ]] || fail "$told, pasted into bash, is not $name"
done <<'EOF_NAMES'
C.UTF-8|a{b,c}|'a{b,c}'
C.UTF-8|x{1..3}|'x{1..3}'
C.UTF-8|{a,b}.txt|'{a,b}.txt'
C.UTF-8|{,}|'{,}'
C.UTF-8|{a}|{a}
C.UTF-8|@.txt|café.txt
C|@.txt|'caf'$'\303\251''.txt'
C|@ {a,b}|'caf'$'\303\251'' {a,b}'
EOF_NAMES
compgen -G 'PAGE*' >/dev/null && fail "a run refused made a page file"

# The Unix-text hint and the long-line notice name the source as well, standard input in
# those words.
cp notes.txt "$hostile"
excess=$(($(wc -c <notes.txt) - 72))
for source in "$hostile" -; do
  run_reading notes.txt "$source"
  named=$hostile_told
  [[ $source == - ]] && named="standard input"
  [[ $(cat "$dir/err") == "$(told_message "$named: line 1 holds LF line ends; give --lf to split Unix text")"$'\n'"$(told_long_line_message "$named" 1 "$excess")" ]] ||
    fail "the notices of $named: $(cat -A "$dir/err")"
  ! LC_ALL=C grep -qv '^[[:print:]]*$' "$dir/err" || fail "a control byte told: $(cat -A "$dir/err")"
done
rm -f "$hostile" PAGE*.TXT

# Pages of an earlier, longer run are told, in one line, and kept; the status stays 0.
for ((i = 1; i <= 130; i++)); do printf 'line %s\r\n' "$i"; done >short.txt
run -l 20 short.txt
expect_run 0 "$(told_summary 130 7)" ""
run -q short.txt
expect_run 0 "" "$(told_message ".: $(told_pages_left "PAGE3.TXT to PAGE7.TXT")")"
[[ $(compgen -G 'PAGE*.TXT' | wc -l) == 7 ]] || fail "pages left from the earlier run were removed"
rm -f PAGE*.TXT short.txt

# A byte 0x1A ends the data, and what it leaves unread is told after the split: counted from
# a file's size, from where standard input stood in it when the program started; a pipe is read
# no further, its writer going on, and what follows is told uncounted.
printf 'a\r\nb\x1ac\r\nd\r\n' >mark.txt
in_line_2=$(told_end_mark_in_line 2)
run mark.txt
expect_run 0 "$(told_summary 2 1)" "$(told_message "mark.txt: $(told_end_mark "$in_line_2" 6)")"
[[ $(cat PAGE1.TXT) == $'a\r\nb\r' ]] || fail "the 0x1A mark: PAGE1.TXT holds $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT
{ printf 'XXXXXXXXXX'; cat mark.txt; } >part-read.txt
# shellcheck disable=SC2016 # $0 is the program, for the inner shell to expand
status_of env -u TERM setsid -w sh -c 'dd bs=10 count=1 of=/dev/null 2>/dev/null; exec "$0" -q -' "$prog" \
  <part-read.txt >"$dir/out" 2>"$dir/err"
expect_run 0 "" "$(told_message "standard input: $(told_end_mark "$in_line_2" 6)")"
[[ $(cat PAGE1.TXT) == $'a\r\nb\r' ]] || fail "the 0x1A mark part read: PAGE1.TXT holds $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT part-read.txt
set +e
{ cat mark.txt; cat /dev/zero; } 2>/dev/null | timeout 20 env -u TERM setsid -w "$prog" -q - >"$dir/out" 2>"$dir/err"
status=${PIPESTATUS[1]}
set -e
expect_run 0 "" "$(told_message "standard input: $(told_end_mark "$in_line_2")")"
[[ $(cat PAGE1.TXT) == $'a\r\nb\r' ]] || fail "the 0x1A mark from a pipe: PAGE1.TXT holds $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT mark.txt

# A closed standard input named as the source: told in its own words, no page file.
status_of env -u TERM setsid -w "$prog" -u - <&- >"$dir/out" 2>"$dir/err"
expect_run 1 "" "$(told_message "$(told_input_closed)")"
compgen -G 'PAGE*' >/dev/null && fail "a closed standard input made a page file"

# A page name that is a directory: error 75 at the page opening; the pages before it complete.
mkdir PAGE2.TXT
run -u -l 100 notes.txt
expect_run 1 "" "$(told_message "PAGE2.TXT: Is a directory (Error 75 at pgm-ctr: 20)")"
cmp -s PAGE1.TXT "$dir/from_file/PAGE1.TXT" && fail "PAGE1.TXT should hold 100 lines here"
[[ $(wc -l <PAGE1.TXT) == 101 && $(tail -c 2 PAGE1.TXT | od -An -c | tr -d ' ') == '\r\n' ]] ||
  fail "PAGE1.TXT is not complete"
rmdir PAGE2.TXT
rm -f PAGE*.TXT

# A page file that is the source is refused, also when it comes in on standard input.
cp notes.txt PAGE1.TXT
run -u page1.txt
[[ $status == 1 && $(cat "$dir/err") == "$(told_message "PAGE1.TXT: ")"*" (Error 70 at pgm-ctr: 20)" ]] ||
  fail "a page file named as the source: status $status, $(cat "$dir/err")"
run_reading PAGE1.TXT -u -
[[ $status == 1 && $(cat "$dir/err") == "$(told_message "PAGE1.TXT: ")"*" (Error 70 at pgm-ctr: 20)" ]] ||
  fail "a page file on standard input: status $status, $(cat "$dir/err")"
cmp -s PAGE1.TXT notes.txt || fail "the source was changed"
rm -f PAGE*.TXT

# --view into a pipe whose reader has gone: as a GNU tool ends there, by SIGPIPE with nothing
# told, where the signal had its default action; where whoever started the program ignored
# it, the write fails with EPIPE, told as error 57. Either way every page ends with a whole line.
for ((i = 1; i <= 5000; i++)); do printf 'a line long enough to fill the pipe quickly, number %s\r\n' "$i"; done >big.txt
pages_end_whole() {
  local page
  for page in PAGE*.TXT; do
    [[ $(tail -c 2 "$page" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "$1: $page ends in half a line"
  done
}
set +e
env --default-signal=PIPE "$prog" --view big.txt 2>"$dir/err" </dev/null | head -n 2 >/dev/null
status=${PIPESTATUS[0]}
set -e
[[ $status == 141 ]] || fail "--view into a closed pipe: status $status, expected 141"
[[ ! -s "$dir/err" ]] || fail "--view into a closed pipe: $(cat "$dir/err")"
pages_end_whole "SIGPIPE by default"
rm -f PAGE*.TXT
set +e
env --ignore-signal=PIPE "$prog" --view big.txt 2>"$dir/err" </dev/null | head -n 2 >/dev/null
status=${PIPESTATUS[0]}
set -e
[[ $status == 1 ]] || fail "--view into a closed pipe, SIGPIPE ignored: status $status, expected 1"
grep -qE "^$(told_message 'standard output: Broken pipe \(Error 57 at pgm-ctr: 3[456]\)')\$" "$dir/err" ||
  fail "--view into a closed pipe, SIGPIPE ignored: $(cat "$dir/err")"
pages_end_whole "SIGPIPE ignored"
rm -f PAGE*.TXT

# The same in the middle of a line longer than a block of the source, which reaches its page
# a piece at a time: the page keeps the lines before it and none of its pieces, whether the
# reader goes at once, after the line's first block has reached the page, or near its end.
{
  printf 'first\r\n'
  head -c 600000 /dev/zero | tr '\0' 'x'
  printf '\r\nlast\r\n'
} >long_line.txt
# Where each of its lines ends, counted in bytes.
line_ends="7 600009 600015"
for reader in "head -c 10" "head -c 300000" "head -c 530000"; do
  for pipe_signal in --default-signal=PIPE --ignore-signal=PIPE; do
    set +e
    env "$pipe_signal" "$prog" --view -w 32767 long_line.txt 2>"$dir/err" </dev/null | $reader >/dev/null
    status=${PIPESTATUS[0]}
    set -e
    [[ $status == 141 || $pipe_signal == --ignore-signal=PIPE ]] ||
      fail "a long line into a closed pipe ($reader): status $status, expected 141"
    kept=$(wc -c <PAGE1.TXT)
    if [[ " $line_ends " != *" $kept "* ]] || ! cmp -s -n "$kept" PAGE1.TXT long_line.txt; then
      fail "a long line into a closed pipe ($reader, $pipe_signal): PAGE1.TXT holds $kept bytes"
    fi
    rm -f PAGE*.TXT
  done
done
rm long_line.txt

# A closed standard output: the summary cannot be written, and no page file takes its place.
status_of "$prog" -u notes.txt </dev/null >&- 2>"$dir/err"
[[ $status == 1 ]] || fail "closed standard output: status $status"
[[ $(cat "$dir/err") == "$(told_message "standard output: Bad file descriptor (Error 57 at pgm-ctr: 37)")" ]] ||
  fail "closed standard output: $(cat "$dir/err")"
diff -r "$dir/from_file" . -x notes.txt -x big.txt >/dev/null || fail "closed standard output: the pages differ"
rm -f PAGE*.TXT

# A full disk under the echo is error 61 at the echo's place.
status_of "$prog" -u --view notes.txt </dev/null >/dev/full 2>"$dir/err"
[[ $status == 1 ]] || fail "--view into a full disk: status $status, expected 1"
[[ $(cat "$dir/err") == "$(told_message "standard output: No space left on device (Error 61 at pgm-ctr: 34)")" ]] ||
  fail "--view into a full disk: $(cat "$dir/err")"
rm -f PAGE*.TXT

# Standard error closed, with standard output or without: the long-line notice goes nowhere,
# not into the page that takes the first free number.
printf 'short\r\n%s\r\nlast\r\n' "$(printf 'x%.0s' {1..80})" >"$dir/long.txt"
status_of "$prog" - <"$dir/long.txt" >&- 2>&-
[[ $status == 1 ]] || fail "closed standard output and error: status $status, expected 1"
cmp -s PAGE1.TXT "$dir/long.txt" || fail "closed standard output and error: PAGE1.TXT holds $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT
status_of "$prog" - <"$dir/long.txt" >/dev/null 2>&-
[[ $status == 0 ]] || fail "closed standard error: status $status, expected 0"
cmp -s PAGE1.TXT "$dir/long.txt" || fail "closed standard error: PAGE1.TXT holds $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT

# With one handle left once the source and the directory the pages go in are open, the page
# files still open.
(
  # Only the standard numbers are handed on, whatever the test itself was started with.
  for fd in /proc/"$BASHPID"/fd/*; do
    fd=${fd##*/}
    if ((fd > 2)); then exec {fd}>&-; fi
  done
  wrap_program one_handle_left "ulimit -n 6 || exit 1"
  run -u notes.txt
  expect_run 0 "$(told_summary 200 3)" ""
)
diff -r "$dir/from_file" . -x notes.txt -x big.txt >/dev/null || fail "one handle left: the pages differ"
rm -f PAGE*.TXT

# A stale page of one byte is emptied for an empty source.
printf x >PAGE1.TXT
: >"$dir/empty.txt"
run "$dir/empty.txt"
expect_run 0 "$(told_summary 0 1)" ""
[[ -f PAGE1.TXT && ! -s PAGE1.TXT ]] || fail "an empty source left PAGE1.TXT holding $(cat -A PAGE1.TXT)"
rm -f PAGE*.TXT

# A signal ends it as it ends the dialogue: 128 + the signal, the page files closed.
mkfifo source.fifo
exec 3<>source.fifo
printf 'first\nsecond\n' >&3
env -u TERM setsid -w "$prog" -u source.fifo </dev/null >"$dir/out" 2>"$dir/err" 3>&- &
runner=$!
page_holds_two_lines() { [[ -f PAGE1.TXT && $(wc -l <PAGE1.TXT) == 2 ]]; }
wait_until "the first lines to be split" page_holds_two_lines
# Not a leader of its process group, setsid makes the session in place and becomes the program.
kill -TERM "$runner"
status_of wait "$runner"
exec 3>&-
[[ $status == 143 ]] || fail "SIGTERM: status $status, expected 143 (stderr: $(cat "$dir/err"))"
[[ $(cat PAGE1.TXT) == $'first\r\nsecond\r' ]] || fail "SIGTERM: PAGE1.TXT holds $(cat -A PAGE1.TXT)"

echo PASS
