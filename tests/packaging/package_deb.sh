#!/usr/bin/env bash
# Builds the Debian package into a fresh directory and inspects it without installing it: the
# program and the manual page under /usr, the package's name and version, a dependency on the
# ncurses library, and the unpacked program naming the right version.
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
if grep -Ev '^d' <<<"$contents" | grep -Ev ' \./usr/(bin|share/man/man1)/' | grep -q .; then
  fail "files outside usr/bin and usr/share/man/man1: $(grep -Ev '^d' <<<"$contents" | grep -Ev ' \./usr/(bin|share/man/man1)/')"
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
echo "$(basename "$deb"): Depends: $depends"
