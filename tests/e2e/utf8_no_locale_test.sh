#!/usr/bin/env bash
# Where no UTF-8 locale can be loaded, --utf8 says so in one line on standard error and ends
# with status 1: a scripted run before any page is made, the dialogue before its title, with
# the terminal untouched. Without --utf8 the same program splits as ever. The program runs in a
# mount namespace of its own (a user namespace, where the kernel allows one) in which an empty
# directory hides the machine's compiled locales.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

locales=/usr/lib/locale
mkdir "$dir/no-locales"
cat >"$dir/locales-hidden" <<EOF
#!/bin/sh
# Runs the command given with the compiled locales hidden.
exec unshare -rm sh -c 'mount --bind "\$0" $locales && exec "\$@"' "$dir/no-locales" "\$@"
EOF
chmod 0755 "$dir/locales-hidden"
charmap=$(env -u LOCPATH LC_ALL=C.UTF-8 "$dir/locales-hidden" locale charmap 2>/dev/null) ||
  skip "no mount namespace can be made here (neither root nor a user namespace)"
[[ $charmap != UTF-8 ]] || skip "C.UTF-8 still loads with $locales hidden"

said=$(told_message "--utf8: no UTF-8 locale can be loaded")
printf 'Über\r\n日本語\r\n' >"$dir/work/SOURCE.TXT"
cd "$dir/work"

status_of env -u LOCPATH "$dir/locales-hidden" "$prog" -q --utf8 SOURCE.TXT >"$dir/out" 2>"$dir/err"
[[ $status == 1 ]] || fail "a scripted run with --utf8 ends with status $status, not 1"
[[ $(cat "$dir/err") == "$said" ]] || fail "a scripted run with --utf8 says: $(cat "$dir/err")"
[[ ! -s "$dir/out" && ! -e PAGE1.TXT ]] || fail "a scripted run with --utf8 went on"

status_of env -u LOCPATH "$dir/locales-hidden" "$prog" -q SOURCE.TXT 2>"$dir/err"
[[ $status == 0 && ! -s "$dir/err" ]] || fail "without --utf8 the split ends with status $status: $(cat "$dir/err")"
cmp -s SOURCE.TXT PAGE1.TXT || fail "without --utf8 PAGE1.TXT is not the source"

wrap_program utf8-without-locales "unset LOCPATH" "'$dir/locales-hidden'" --utf8
before_program='echo "earlier output"'
start_program
expect_status 1
[[ $(cat "$dir/stderr") == "$said" ]] || fail "the dialogue with --utf8 says: $(cat "$dir/stderr")"
row_is 1 "earlier output" || fail "the dialogue with --utf8 touched the screen"
echo PASS
