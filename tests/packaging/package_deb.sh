#!/usr/bin/env bash
# Builds the Debian package into a fresh directory and inspects it without installing it: the
# program, the manual page and the bash completion under /usr, the copyright file and the changelog, the package's
# name and version, a dependency on the ncurses library, and the unpacked program naming the
# right version. Where lintian is installed, it must find no error in the package.
# Usage: package_deb.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3

if ! command -v dpkg-deb >/dev/null; then
  echo "package.deb: dpkg-deb is not installed; skipped" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package.deb: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

shopt -s nullglob
debs=("$work"/sheafwork_*.deb)
((${#debs[@]} == 1)) || fail "expected one sheafwork_*.deb, found ${#debs[@]}"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
grep -Eq ' \./usr/bin/sheafwork$' <<<"$contents" || fail "no usr/bin/sheafwork in the package"
grep -Eq ' \./usr/share/man/man1/sheafwork\.1(\.gz)?$' <<<"$contents" || fail "no manual page in the package"
grep -Eq '^-rw-r--r-- .* \./usr/share/bash-completion/completions/sheafwork$' <<<"$contents" ||
  fail "no bash completion in the package, or not as a plain readable file"
grep -Eq ' \./usr/share/doc/sheafwork/copyright$' <<<"$contents" || fail "no copyright file in the package"
grep -Eq ' \./usr/share/doc/sheafwork/changelog(\.gz)?$' <<<"$contents" || fail "no changelog in the package"
allowed=' \./usr/(bin|share/man/man1|share/bash-completion/completions|share/doc/sheafwork)/'
if grep -Ev '^d' <<<"$contents" | grep -Ev "$allowed" | grep -q .; then
  fail "files outside usr/bin, usr/share/man/man1, usr/share/bash-completion/completions and usr/share/doc/sheafwork: $(grep -Ev '^d' <<<"$contents" | grep -Ev "$allowed")"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == sheafwork ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not '$version'"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
grep -Eq '(^|, )(libncursesw6|libtinfo6)( |,|$)' <<<"$depends" || fail "Depends names no ncurses library: '$depends'"

dpkg-deb -x "$deb" "$work/root"
said=$("$work/root/usr/bin/sheafwork" --version)
[[ $said == "sheafwork $version" ]] || fail "the packaged program printed '$said'"

doc=$work/root/usr/share/doc/sheafwork
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file names no MIT (Expat) licence"
changelog=$(if [[ -e $doc/changelog.gz ]]; then gzip -dc "$doc/changelog.gz"; else cat "$doc/changelog"; fi)
[[ $(head -n 1 <<<"$changelog") == "sheafwork ($version) "* ]] ||
  fail "the changelog's latest entry is not for $version: $(head -n 1 <<<"$changelog")"

if command -v lintian >/dev/null; then
  # Its note on stderr that it runs as root, as the tests do here and in CI, is no finding.
  # It exits 1 for findings, above that when it could not check at all.
  status=0
  findings=$(lintian "$deb" 2>"$work/lintian.err") || status=$?
  [[ -z $findings ]] || echo "$findings"
  ((status <= 1)) || fail "lintian could not check the package: $(cat "$work/lintian.err")"
  ! grep -q '^E: ' <<<"$findings" || fail "lintian finds errors in the package"
else
  echo "package.deb: lintian is not installed; the package is not checked with it" >&2
fi
echo "$(basename "$deb"): Depends: $depends"
