#!/usr/bin/env bash
# Builds the Debian package from debian/ as dpkg-buildpackage builds it, in a copy of the source
# tree, and inspects it without installing it: the program, the manual page and the bash, zsh
# and fish completions under /usr, the copyright file (holding LICENSE's text) and the changelog, the
# package's name and version, a dependency on the ncurses library, and the unpacked program
# naming the right version. Lintian must find no error in it.
# The test suite runs in the package build only with --with-tests (as CI builds it); the test
# command builds it with the nocheck profile, and inside a package build this test is skipped.
# Usage: package_deb.sh SOURCE_DIR VERSION [--with-tests]
set -euo pipefail
source_dir=$1 version=$2 with_tests=${3-}

skip() {
  echo "package.deb: $*; skipped" >&2
  exit 77
}
[[ -z ${SHEAFWORK_PACKAGE_BUILD-} ]] || skip "this is a package build already"
command -v dpkg-buildpackage >/dev/null || skip "dpkg-buildpackage (dpkg-dev) is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package.deb: $*" >&2
  exit 1
}

# The tree as it stands, without the version control's files and the builds made in it.
mkdir "$work/sheafwork"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./.cache -cf - . |
  tar -C "$work/sheafwork" -xf -

jobs=$(nproc)
((jobs <= 8)) || jobs=8
options=(-us -uc -b)
build_options="parallel=$jobs"
if [[ $with_tests != --with-tests ]]; then
  options+=(-Pnocheck)
  build_options+=" nocheck"
fi
(cd "$work/sheafwork" && DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage "${options[@]}") >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; fail "dpkg-buildpackage ${options[*]} failed (its output above)"; }

shopt -s nullglob
debs=("$work"/sheafwork_*.deb)
((${#debs[@]} == 1)) || fail "expected one sheafwork_*.deb, found ${#debs[@]}"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
grep -Eq ' \./usr/bin/sheafwork$' <<<"$contents" || fail "no usr/bin/sheafwork in the package"
grep -Eq ' \./usr/share/man/man1/sheafwork\.1\.gz$' <<<"$contents" || fail "no manual page in the package"
grep -Eq '^-rw-r--r-- .* \./usr/share/bash-completion/completions/sheafwork$' <<<"$contents" ||
  fail "no bash completion in the package, or not as a plain readable file"
grep -Eq ' \./usr/share/zsh/vendor-completions/_sheafwork$' <<<"$contents" || fail "no zsh completion in the package"
grep -Eq ' \./usr/share/fish/vendor_completions\.d/sheafwork\.fish$' <<<"$contents" || fail "no fish completion in the package"
grep -Eq ' \./usr/share/doc/sheafwork/copyright$' <<<"$contents" || fail "no copyright file in the package"
grep -Eq ' \./usr/share/doc/sheafwork/changelog\.gz$' <<<"$contents" || fail "no changelog in the package"
allowed=' \./usr/(bin|share/man/man1|share/(bash-completion/completions|zsh/vendor-completions|fish/vendor_completions\.d)|share/doc/sheafwork)/'
if grep -Ev '^d' <<<"$contents" | grep -Ev "$allowed" | grep -q .; then
  fail "files outside usr/bin, usr/share/man/man1, the completions' directories and usr/share/doc/sheafwork: $(grep -Ev '^d' <<<"$contents" | grep -Ev "$allowed")"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == sheafwork ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not '$version' (debian/changelog and CMakeLists.txt differ)"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
grep -Eq '(^|, )(libncursesw6|libtinfo6)( |,|$)' <<<"$depends" || fail "Depends names no ncurses library: '$depends'"

dpkg-deb -x "$deb" "$work/root"
said=$("$work/root/usr/bin/sheafwork" --version)
[[ $said == "sheafwork $version" ]] || fail "the packaged program printed '$said'"
file_said=$(file -b "$work/root/usr/bin/sheafwork")
[[ $file_said == *", stripped"* ]] || fail "the packaged program is not stripped: $file_said"

doc=$work/root/usr/share/doc/sheafwork
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file names no MIT (Expat) licence"
# The licence's text in the copyright file is LICENSE's, each line indented, "." for an empty one.
words() { tr -s ' \n' '  ' | sed 's/ \. / /g; s/^ //; s/ $//'; }
licence=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | words)
copied=$(sed -n '/^ Permission is hereby granted/,/^[^ ]/p' "$doc/copyright" | words)
[[ $copied == "$licence" ]] || fail "the licence in debian/copyright is not LICENSE's"
changelog=$(gzip -dc "$doc/changelog.gz")
[[ $(head -n 1 <<<"$changelog") == "sheafwork ($version) "* ]] ||
  fail "the changelog's latest entry is not for $version: $(head -n 1 <<<"$changelog")"

# Its note on stderr that it runs as root, as the tests do here and in CI, is no finding.
# It exits 1 for findings, above that when it could not check at all.
command -v lintian >/dev/null || fail "lintian is not installed (apt-get build-dep ./ installs it)"
status=0
findings=$(lintian "$deb" 2>"$work/lintian.err") || status=$?
[[ -z $findings ]] || echo "$findings"
((status <= 1)) || fail "lintian could not check the package: $(cat "$work/lintian.err")"
! grep -q '^E: ' <<<"$findings" || fail "lintian finds errors in the package"
echo "$(basename "$deb"): Depends: $depends"
