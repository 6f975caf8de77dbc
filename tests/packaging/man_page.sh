#!/usr/bin/env bash
# The manual page must format without a single warning from groff, and its date (.TH) is the
# date of the changelog's latest entry.
# Usage: man_page.sh PAGE CHANGELOG
set -euo pipefail
page=$1 changelog=$2

signed=$(grep -m1 '^ -- ' "$changelog")
date=$(date -u -d "${signed##*>  }" +%F)
head_line=$(grep -m1 '^\.TH' "$page")
[[ $head_line == ".TH SHEAFWORK 1 \"$date\" "* ]] ||
  { echo "doc.man_page: the page's date is not $date, the changelog's: $head_line" >&2; exit 1; }

if ! command -v groff >/dev/null; then
  echo "doc.man_page: groff is not installed; skipped" >&2
  exit 77
fi
warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
if [[ -n $warnings ]]; then
  echo "$warnings" >&2
  exit 1
fi
