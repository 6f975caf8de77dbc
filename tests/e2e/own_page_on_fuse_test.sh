#!/usr/bin/env bash
set -euo pipefail
# The source as its own page on FUSE file systems, where one file can show two inode numbers:
# an exFAT stick (exfat-fuse), which finds PAGE2.TXT for page2.txt and ÉTÉ-3 for été-3, and
# gives each spelling of a file, or of its directory, an inode number of its own; and a bindfs
# view whose cached inode number of a replaced file is stale. Either way the page is refused
# with 70 before it is emptied, and the source keeps its bytes, as the file system holds them
# once it is mounted afresh.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

[[ -e /dev/fuse ]] || skip "no /dev/fuse here"
(: <>/dev/fuse) 2>/dev/null || skip "/dev/fuse may not be opened here"

base=$dir/fuse
mkdir -p "$base"
for ((i = 1; i <= 300; i++)); do printf 'source line %s\r\n' "$i"; done >"$base/source.txt"

refusal() { told_message "$1: in use, write-protected, or the source itself (Error 70 at pgm-ctr: 20)"; }

# Runs the program's arguments after the options; the run must be refused as the page named
# $1, told so on standard error, with status 1.
expect_refused() {
  local page=$1
  shift
  status_of "$prog" -q -l 100 "$@" 2>"$dir/run.err"
  [[ $status == 1 ]] || fail "status $status, expected 1 (stderr: $(cat "$dir/run.err"))"
  [[ $(cat "$dir/run.err") == "$(refusal "$page")" ]] || fail "told: $(cat "$dir/run.err")"
}

# What is mounted, so that it is unmounted however the test ends.
mounted=()
unmount_all() {
  local point
  for point in "${mounted[@]}"; do fusermount -u "$point" 2>/dev/null || umount "$point" 2>/dev/null || true; done
  mounted=()
}
trap 'unmount_all; cleanup' EXIT

# Mounts the exFAT image at the mount point. exfat-fuse mounts a block device when run as root:
# the image is then put on a loop device, which is let go once the mount closes it.
mount_exfat() {
  local image=$1 point=$2
  if [[ $(id -u) != 0 ]]; then
    mount.exfat-fuse "$image" "$point" >/dev/null 2>&1 || return 1
  else
    local loop
    loop=$(losetup --find --show "$image" 2>/dev/null) || return 1
    if ! mount.exfat-fuse "$loop" "$point" >/dev/null 2>&1; then
      losetup -d "$loop"
      return 1
    fi
    losetup -d "$loop"  # busy: it goes once the mount lets it go
  fi
  mounted+=("$point")
  exfat_daemon=$(daemon_of "$point")
}

# The process serving the mount point: the one whose command line ends in it.
daemon_of() {
  local process
  for process in /proc/[0-9]*; do
    [[ $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null) == *" $1 " ]] && echo "${process#/proc/}" && return
  done
  return 0
}

# exfat-fuse writes the stick's tables as it ends, which may be after umount returns, and its
# loop device lets the image go only then: the image is read again once both are gone.
exfat_let_go() {
  { [[ -z $exfat_daemon ]] || ! kill -0 "$exfat_daemon" 2>/dev/null; } &&
    { [[ $(id -u) != 0 ]] || [[ -z $(losetup -j "$1" 2>/dev/null) ]]; }
}

remount_exfat() {
  local image=$1 point=$2
  umount "$point" 2>/dev/null || fusermount -u "$point"
  mounted=()
  wait_until "exfat-fuse to let the image go" exfat_let_go "$image"
  mount_exfat "$image" "$point" || fail "the exFAT image could not be mounted again"
}

stick_image=$base/stick.img
stick=$base/stick

# A fresh exFAT stick, mounted at $stick; false where it cannot be mounted here.
fresh_stick() {
  rm -f "$stick_image"
  mkdir -p "$stick"
  truncate -s 16M "$stick_image"
  mkfs.exfat "$stick_image" >/dev/null 2>&1 || fail "mkfs.exfat failed"
  mount_exfat "$stick_image" "$stick" && return
  not_tried+=("exFAT: mount.exfat-fuse cannot mount here")
  return 1
}

# Stores the source on the stick as $1 (a path from its top).
store_source() {
  mkdir -p "$(dirname "$stick/$1")"
  cp "$base/source.txt" "$stick/$1"
}

# The source stored as $1 keeps its bytes, as the stick holds them once it is mounted again.
expect_source_kept() {
  remount_exfat "$stick_image" "$stick"
  cmp -s "$stick/$1" "$base/source.txt" || fail "the source $1 was changed: $(head -c 80 "$stick/$1")"
  unmount_all
}

# The source stored as `stored` on an exFAT stick and named `named` on the command line; the
# pages go in `pages` (the stick's top when empty), where page `page`, named by the options
# given, would be it, and the refusal names it `told`. All are paths from the stick's top.
exfat_row() {
  local stored=$1 named=$2 page=$3 pages=$4 told=$5
  shift 5
  fresh_stick || return 0
  store_source "$stored"
  [[ $(stat -c %i "$stick/$named") != "$(stat -c %i "$stick/$page")" ]] ||
    not_tried+=("exFAT: this exfat-fuse gives $named and $page one inode number")
  expect_refused "$stick/$told" "$@" -d "$stick${pages:+/$pages}" "$stick/$named"
  expect_source_kept "$stored"
}

# A source with no name to compare with the page's: standard input, or a link of another name.
exfat_unnamed_sources() {
  echo "-- exFAT: standard input from page1.txt, stored as PAGE1.TXT, is page 1"
  fresh_stick || return 0
  store_source PAGE1.TXT
  expect_refused "$stick/PAGE1.TXT" -d "$stick" - <"$stick/page1.txt"
  expect_source_kept PAGE1.TXT
  echo "-- exFAT: a link of another name to Notes/page2.txt is page 2 in -d NOTES"
  fresh_stick || return 0
  store_source Notes/page2.txt
  ln -sf "$stick/Notes/page2.txt" "$base/link.txt"
  expect_refused "$stick/NOTES/PAGE2.TXT" -d "$stick/NOTES" "$base/link.txt"
  expect_source_kept Notes/page2.txt
}

# Pages of the same size written in the same second, in two directories $1 and $2, are two
# files: an exFAT stick keeps times to the second, and a page of one split is the source of
# another. The stick keeps kapı and KAPI apart, though the C library gives ı the capital I.
exfat_copies_apart() {
  local one=$1 other=$2
  echo "-- exFAT: a page of a split in $one/ is split in $other/, beside pages of its size and time"
  fresh_stick || return 0
  store_source notes.txt
  mkdir "$stick/$one" "$stick/$other"
  (cd "$stick/$one" && "$prog" -q -l 100 ../notes.txt) || fail "the split in $one/ failed"
  (cd "$stick/$other" && "$prog" -q -l 100 ../notes.txt) || fail "the split in $other/ failed"
  cp "$stick/$one/PAGE2.TXT" "$base/page2.txt"
  [[ $(stat -c %s.%Y "$stick/$one/PAGE2.TXT") == "$(stat -c %s.%Y "$stick/$other/PAGE2.TXT")" ]] ||
    not_tried+=("exFAT: the two splits' pages were not of one size and second")
  cd "$stick/$other"
  status_of "$prog" -q -l 100 "../$one/PAGE2.TXT" 2>"$dir/run.err"
  cd "$base"
  [[ $status == 0 ]] || fail "status $status, expected 0 (stderr: $(cat "$dir/run.err"))"
  remount_exfat "$stick_image" "$stick"
  cmp -s "$stick/$one/PAGE2.TXT" "$base/page2.txt" || fail "$one/PAGE2.TXT was changed"
  unmount_all
}

# bindfs caches what it saw of a name: a view's PAGE1.TXT, replaced underneath by a new file,
# keeps the old file's inode number until the cache is asked again. The cache is kept for ten
# minutes, so that the stale number lasts the whole run whatever the machine's load.
bindfs_stale_view() {
  if ! command -v bindfs >/dev/null; then
    not_tried+=("bindfs is not installed")
    return
  fi
  local real=$base/out view=$base/view
  mkdir -p "$real" "$view"
  printf 'an old page\r\n' >"$real/PAGE1.TXT"
  if ! bindfs -o attr_timeout=600,entry_timeout=600 "$real" "$view" 2>/dev/null; then
    not_tried+=("bindfs cannot mount here")
    return
  fi
  mounted+=("$view")
  stat "$view/PAGE1.TXT" >/dev/null  # seen, and so cached
  cp "$base/source.txt" "$real/new.txt"
  mv "$real/new.txt" "$real/PAGE1.TXT"
  [[ $(stat -c %i "$view/PAGE1.TXT") != "$(stat -c %i "$real/PAGE1.TXT")" ]] ||
    not_tried+=("bindfs: the view kept no stale inode number")
  expect_refused "$view/PAGE1.TXT" -d "$view" "$view/PAGE1.TXT"
  cmp -s "$real/PAGE1.TXT" "$base/source.txt" || fail "the source was changed: $(head -c 80 "$real/PAGE1.TXT")"
  unmount_all
}

# Over a file system that tells case apart, PAGE2.TXT beside a source page2.txt of its size
# and time is a file of its own: it is written, and the source keeps its bytes.
bindfs_spellings_apart() {
  echo "-- bindfs: PAGE2.TXT beside a source page2.txt of its size and time is written"
  if ! command -v bindfs >/dev/null; then
    not_tried+=("bindfs is not installed")
    return
  fi
  local real=$base/apart view=$base/apart-view
  mkdir -p "$real" "$view"
  cp "$base/source.txt" "$real/page2.txt"
  cp "$base/source.txt" "$real/PAGE2.TXT"
  touch -r "$real/page2.txt" "$real/PAGE2.TXT"
  if ! bindfs "$real" "$view" 2>/dev/null; then
    not_tried+=("bindfs cannot mount here")
    return
  fi
  mounted+=("$view")
  status_of "$prog" -q -l 100 -d "$view" "$view/page2.txt" 2>"$dir/run.err"
  [[ $status == 0 ]] || fail "status $status, expected 0 (stderr: $(cat "$dir/run.err"))"
  cmp -s "$real/page2.txt" "$base/source.txt" || fail "the source was changed: $(head -c 80 "$real/page2.txt")"
  grep -q "con't from page 1" "$real/PAGE2.TXT" || fail "PAGE2.TXT is not page 2: $(head -c 80 "$real/PAGE2.TXT")"
  unmount_all
}

not_tried=()
exfat_daemon=""
if ! command -v mkfs.exfat >/dev/null || ! command -v mount.exfat-fuse >/dev/null; then
  not_tried+=("exFAT: exfatprogs or exfat-fuse is not installed")
else
  while IFS='|' read -r what stored named page pages told options; do
    echo "-- $what"
    # shellcheck disable=SC2086 # the options are words
    exfat_row "$stored" "$named" "$page" "$pages" "$told" $options
  done <<'EOF_ROWS'
exFAT: a source stored and named page2.txt is page 2|page2.txt|page2.txt|PAGE2.TXT||page2.txt|
exFAT: a source stored as PAGE1.TXT and named page1.txt is page 1|PAGE1.TXT|page1.txt|PAGE1.TXT||page1.txt|
exFAT: a source PAGE2.TXT is page 2 named by --page-name=page%d.txt|PAGE2.TXT|PAGE2.TXT|page2.txt||PAGE2.TXT|--page-name=page%d.txt
exFAT: a source Notes-3 is page 3 named by --page-name=notes-%d|Notes-3|Notes-3|notes-3||Notes-3|--page-name=notes-%d
exFAT: a source été-3 is page 3 named by --page-name=ÉTÉ-%d|été-3|été-3|ÉTÉ-3||été-3|--page-name=ÉTÉ-%d
exFAT: a source СТРАНИЦА-3 is page 3 named by --page-name=страница-%d|СТРАНИЦА-3|СТРАНИЦА-3|страница-3||СТРАНИЦА-3|--page-name=страница-%d
exFAT: a source in Notes is page 3 in -d NOTES|Notes/page3.txt|Notes/page3.txt|NOTES/PAGE3.TXT|NOTES|NOTES/PAGE3.TXT|
exFAT: a source named through NOTES is page 3 in -d Notes|Notes/page3.txt|NOTES/page3.txt|Notes/PAGE3.TXT|Notes|Notes/PAGE3.TXT|
EOF_ROWS
  exfat_unnamed_sources
  exfat_copies_apart a b
  exfat_copies_apart kapı KAPI
fi
echo "-- bindfs: a replaced page seen through a view is the source"
bindfs_stale_view
bindfs_spellings_apart

((${#not_tried[@]} == 0)) || skip "the others passed; not tried here: ${not_tried[*]}"
echo PASS
