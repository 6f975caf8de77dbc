#!/usr/bin/env bash
# Each folder of src/ includes only its own headers and those of the folders below it. The build
# already fails on "dialogue/flow.hpp" in runtime/ (its include root does not hold dialogue/);
# this catches the spellings the include roots cannot stop: "../dialogue/flow.hpp", or a header
# found beside the file that includes it, and keeps runtime/'s own folders apart: the console and
# the text files each use common/, and neither uses the other. The columns a text takes are
# common/'s, beside the text: a scripted run (command/) measures its lines without the console.
# Usage: includes.sh SOURCE_DIR
set -euo pipefail
src=$1/src
declare -A may_include=(
  [runtime/common]="runtime/common"
  [runtime/console]="runtime/console runtime/common"
  [runtime/textfile]="runtime/textfile runtime/common"
  [dialogue]="dialogue pagination runtime"
  [pagination]="dialogue pagination runtime"
  [command]="command dialogue pagination runtime/common runtime/textfile"
)
found=0
for folder in "${!may_include[@]}"; do
  while IFS=: read -r file line_number included; do
    allowed=0
    for below in ${may_include[$folder]}; do
      [[ $included == "$below"/* ]] && allowed=1
    done
    if ((!allowed)); then
      echo "${file#"$1"/}:$line_number: includes \"$included\"" >&2
      found=1
    fi
  done < <(grep -Ho -n '^#include "[^"]*"' "$src/$folder"/*.?pp | sed 's/#include "\(.*\)"$/\1/')
done
exit "$found"
