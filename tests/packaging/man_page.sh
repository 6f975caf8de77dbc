#!/usr/bin/env bash
# The manual page must format without a single warning from groff.
# Usage: man_page.sh PAGE
set -euo pipefail
page=$1
if ! command -v groff >/dev/null; then
  echo "doc.man_page: groff is not installed; skipped" >&2
  exit 77
fi
warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
if [[ -n $warnings ]]; then
  echo "$warnings" >&2
  exit 1
fi
