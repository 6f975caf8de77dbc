#!/usr/bin/env bash
# Tries README.md's two set-up commands as a stranger would: on a fresh minimal Debian 12
# (mmdebstrap --variant=minbase, through this machine's apt mirror), entered with chroot with
# /proc, /dev, /dev/pts and /sys mounted, as root or as an ordinary user with sudo. Then the
# installed program splits a file, and dpkg-buildpackage and lintian run there. The commands
# are taken from README.md as they stand; each step's time is printed.
# Not a test: it takes a few minutes, downloads some 500 MB and needs root and mmdebstrap.
# Usage: sudo tools/fresh_debian.sh root|user DIR    (DIR must not exist; it is left for a look)
set -euo pipefail
who=$1 root=$2
cd "$(dirname "$0")/.."
[[ $who == root || $who == user ]] || { echo "usage: $0 root|user DIR" >&2; exit 2; }
[[ ! -e $root ]] || { echo "$root exists already" >&2; exit 2; }

# The README's commands: the first ```sh block of "Build and install", and the test command.
setup=$(awk '/^## Build and install/ { part = 1 } part && /^```sh$/ { inside = 1; next }
             inside && /^```$/ { exit } inside { print }' README.md)
tests='cmake --workflow --preset default'

step() {
  local start=$SECONDS
  echo "== $1"
  shift
  "$@"
  echo "== took $((SECONDS - start)) s"
}
mounted=()
unmount() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap unmount EXIT

# The same mirror as this machine's apt, for the release's three suites.
mirror=$({ grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true; } |
  head -n1 | tr -d ' ')
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}
step "mmdebstrap --variant=minbase bookworm from $mirror" \
  mmdebstrap --variant=minbase bookworm "$root" "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
  "deb ${mirror%/debian}/debian-security bookworm-security main"
for fs in proc sys dev dev/pts; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sys "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$fs")
done

home=/root run=(chroot "$root" env -i HOME=/root TERM=xterm PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -lc)
if [[ $who == user ]]; then
  step "sudo for the user" chroot "$root" sh -c 'apt-get update -q && apt-get install -y -q --no-install-recommends sudo' </dev/null
  chroot "$root" useradd -m -s /bin/bash user
  echo 'user ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/user"
  home=/home/user run=(chroot "$root" su - user -c)
fi
git archive --prefix=sheafwork/ HEAD | "${run[@]}" "tar -C $home -xf -"

step "README: the set-up command" "${run[@]}" "cd $home/sheafwork && $setup" </dev/null
step "README: the test command" "${run[@]}" "cd $home/sheafwork && $tests" </dev/null
# shellcheck disable=SC2016  # expanded by the shell in the fresh system
step "the installed program" "${run[@]}" \
  'cd /tmp && export PATH="$HOME/.local/bin:$PATH" && printf "a\nb\n" >n.txt && sheafwork --lf n.txt && man -w sheafwork' </dev/null
step "dpkg-buildpackage and lintian" "${run[@]}" \
  "cd $home/sheafwork && dpkg-buildpackage -us -uc -b && lintian ../sheafwork_*_amd64.deb" </dev/null
