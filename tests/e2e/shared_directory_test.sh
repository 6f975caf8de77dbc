#!/usr/bin/env bash
set -euo pipefail
# In a sticky directory anyone may write to (as /tmp), a page file left there by another user,
# or a second name of a file that lives elsewhere, would take the run's text: it is refused
# with error 75 and keeps its bytes, whatever fs.protected_regular says. The program's own
# stale page, and one of the directory's owner, are reused.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

[[ $(id -u) == 0 ]] || skip "leaving a file as another user needs root"
command -v setpriv >/dev/null || skip "setpriv is not installed"
other=nobody
other_group=$(id -gn "$other" 2>/dev/null) || skip "no user $other here"

# The machine's setting is put back however the test ends.
setting=/proc/sys/fs/protected_regular
levels=(keep)
if [[ -r $setting ]]; then
  saved=$(cat "$setting")
  if (echo "$saved" >"$setting") 2>/dev/null; then
    levels=(0 1)
    trap 'echo "$saved" >"$setting"; cleanup' EXIT
  fi
fi

printf 'one\r\ntwo\r\nthree\r\nfour\r\n' >"$dir/source.txt"
page1=$'one\r\ntwo\r\n     (con\'t on page 2)\r\n'
shared="$dir/shared"
# The other user reaches the shared directory through the test's own.
chmod o+x "$dir"

# Leaves "planted" under the name in the shared directory: by the other user, by root, or as a
# second name of a root's file outside it.
plant() {
  local name=$1 by=$2
  case $by in
    other)
      # shellcheck disable=SC2016 # expanded by the other user's shell
      setpriv --reuid="$other" --regid="$other_group" --clear-groups sh -c 'printf planted >"$1"' sh "$shared/$name"
      ;;
    self) printf planted >"$shared/$name" ;;
    link)
      printf planted >"$dir/elsewhere.txt"
      ln "$dir/elsewhere.txt" "$shared/$name"
      ;;
  esac
}

for level in "${levels[@]}"; do
  [[ $level == keep ]] || echo "$level" >"$setting"
  # what|name|left by|directory owner|outcome
  while IFS='|' read -r what name by owner outcome; do
    rm -rf "$shared" "$dir/elsewhere.txt"
    mkdir -m 1777 "$shared"
    chown "$owner" "$shared"
    plant "$name" "$by"
    status_of env -C "$shared" -u TERM setsid -w "$prog" -l 2 ../source.txt </dev/null >"$dir/out" 2>"$dir/err"
    about=" ($what, protected_regular $level)"
    case $outcome in
      refused)
        # The page refused is named as the directory spells it.
        refusal=$(told_message "$name: access refused (Error 75 at pgm-ctr: 20)")
        [[ $status == 1 && $(cat "$dir/err") == "$refusal" ]] || fail "status $status, $(cat "$dir/err")$about"
        want=$name
        if [[ $name == PAGE2.TXT ]]; then
          [[ $(cat "$shared/PAGE1.TXT") == "${page1%$'\n'}" ]] || fail "PAGE1.TXT is not the first page$about"
          want=$'PAGE1.TXT\nPAGE2.TXT'
        fi
        [[ $(ls "$shared") == "$want" ]] || fail "the directory holds $(ls "$shared")$about"
        [[ $(cat "$shared/$name") == planted ]] || fail "$name was changed$about"
        [[ $by != link || $(cat "$dir/elsewhere.txt") == planted ]] || fail "the file elsewhere was changed$about"
        ;;
      reused)
        [[ $status == 0 ]] || fail "status $status, $(cat "$dir/err")$about"
        [[ $(cat "$shared/$name") == "${page1%$'\n'}" ]] || fail "$name does not hold the first page$about"
        [[ ! -e "$shared/PAGE1.TXT" || $name == PAGE1.TXT ]] || fail "a second page 1 was made$about"
        ;;
    esac
  done <<'EOF_CASES'
another user's page in capitals|PAGE1.TXT|other|root|refused
another user's page in another spelling|page1.txt|other|root|refused
another user's later page|PAGE2.TXT|other|root|refused
a second name of a file elsewhere|PAGE1.TXT|link|root|refused
a second name in another spelling|Page1.txt|link|root|refused
the program's own stale page|PAGE1.TXT|self|root|reused
the program's own stale page in another spelling|Page1.txt|self|root|reused
a page of the directory's owner|PAGE1.TXT|other|nobody|reused
EOF_CASES
done

echo PASS
