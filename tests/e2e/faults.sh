#!/usr/bin/env bash
# Shared by the fault tests, sourced after lib.sh (whose $dir and $prog it uses): the
# program's pid, sources made to measure and the checks every fault must pass on the page
# files: each one whole, ending in CR LF, and no more than a prefix of what it should hold.
# shellcheck disable=SC2154
set -euo pipefail

# The program is started through a wrapper that leaves its pid in $dir/pid before it becomes
# the program, so that a test can signal it and watch it end.
wrap_program with_pid "echo \$\$ >'$dir/pid.new' && mv '$dir/pid.new' '$dir/pid'"

# shellcheck disable=SC2120
start_with_pid() {
  rm -f "$dir/pid"
  start_program "$@"
}

# Or through a parent that stays, waits for it and notes how it ended in $dir/ended: "signal
# N" when a signal killed it, else "exit N". A shell shows both as the same status; the parent
# then ends with that status too.
cat >"$dir/noting_end.pl" <<'EOF'
use strict;
use warnings;
my ($dir, @command) = @ARGV;
my $pid = fork() // die "fork: $!";
if ($pid == 0) {
  exec { $command[0] } @command or exit 127;
}
sub note {
  my ($name, $text) = @_;
  open(my $out, '>', "$dir/$name.new") or die "$dir/$name.new: $!";
  print $out "$text\n";
  close($out);
  rename("$dir/$name.new", "$dir/$name") or die "$dir/$name: $!";
}
note('pid', $pid);
waitpid($pid, 0);
my $signal = $? & 127;
note('ended', $signal ? "signal $signal" : 'exit ' . ($? >> 8));
exit($signal ? 128 + $signal : $? >> 8);
EOF
with_pid_prog=$prog
wrap_program noting_end "" "perl '$dir/noting_end.pl' '$dir'"
noting_end_prog=$prog
prog=$with_pid_prog

# shellcheck disable=SC2120
start_noting_end() {
  rm -f "$dir/pid" "$dir/ended"
  prog=$noting_end_prog start_program "$@"
}

# The program was killed by the signal (by its name: TERM, USR1 ...).
expect_killed_by() {
  wait_until "the program's end to be noted" test -s "$dir/ended"
  [[ $(cat "$dir/ended") == "signal $(kill -l "$1")" ]] || fail "SIG$1: the program ended by $(cat "$dir/ended")"
}

program_pid() {
  wait_until "the program's pid" test -s "$dir/pid"
  cat "$dir/pid"
}

# count numbered lines of 20 to 69 characters, each ended by CR LF; with a third argument,
# that line instead is 80 characters long.
source_lines() {
  awk -v count="$1" -v long="${2:-0}" 'BEGIN {
    for (i = 1; i <= count; i++) {
      line = sprintf("line %05d ", i)
      length_wanted = i == long ? 80 : 20 + (i * 37) % 50
      while (length(line) < length_wanted) line = line "abcdefghij"
      printf "%s\r\n", substr(line, 1, length_wanted)
    }
  }'
}

# The byte offset at which source line n starts.
line_offset() {
  head -n $(($2 - 1)) "$1" | wc -c
}

# Writes the page files a whole split of the source should give into the directory, for lines
# per page of 2 or more and a source with no empty line.
expected_pages() {
  local source=$1 lines_per_page=$2 into=$3
  mkdir -p "$into"
  tr -d '\r' <"$source" | awk -v per_page="$lines_per_page" -v into="$into" '
    BEGIN { page = 1; file = into "/PAGE1.TXT"; printf "" >file }
    {
      printf "%s\r\n", $0 >file
      if (++on_page >= per_page) {
        printf "     (con'"'"'t on page %d)\r\n", page + 1 >file
        close(file)
        page++
        file = into "/PAGE" page ".TXT"
        printf "     (con'"'"'t from page %d)\r\n", page - 1 >file
        on_page = 1
      }
    }'
}

ends_whole() {
  local file=$1
  [[ ! -s $file || $(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n') == 0d0a ]]
}

# Every page file in the work directory is empty or ends in CR LF.
expect_pages_whole() {
  local file
  for file in "$dir"/work/PAGE*.TXT; do
    [[ -e $file ]] || continue
    ends_whole "$file" || fail "$(basename "$file") ends in half a line: $(tail -c 40 "$file" | od -An -c | tr -s ' ')"
  done
}

# The page files in a directory, in page order.
pages_in() {
  local file
  for file in "$1"/PAGE*.TXT; do
    if [[ ${file##*/} =~ ^PAGE[0-9]+\.TXT$ && -e $file ]]; then echo "${file##*/}"; fi
  done | sort -k1.5n
}

# The page files written, in page order.
pages_written() { pages_in "$dir/work"; }

# Every page written equals the expected one, except that the last may stop early at the end
# of a line.
expect_pages_prefix_of() {
  local expected=$1 pages last page size
  pages=$(pages_written)
  [[ -n $pages ]] || fail "no page file was written"
  last=$(tail -n 1 <<<"$pages")
  for page in $pages; do
    [[ -e $expected/$page ]] || fail "$page is more than the source should give"
    if [[ $page == "$last" ]]; then
      size=$(stat -c %s "$dir/work/$page")
      cmp -s -n "$size" "$dir/work/$page" "$expected/$page" || fail "$page is not what the source gives"
    else
      cmp -s "$dir/work/$page" "$expected/$page" || fail "$page, not the last one, is not complete"
    fi
  done
  expect_pages_whole
}

expect_pages_equal_to() {
  local expected=$1
  [[ $(pages_written) == $(pages_in "$expected") ]] ||
    fail "pages written: $(pages_written | tr '\n' ' '), expected: $(pages_in "$expected" | tr '\n' ' ')"
  local page
  for page in $(pages_written); do
    cmp -s "$dir/work/$page" "$expected/$page" || fail "$page is not what the source gives"
  done
}
