#!/usr/bin/env bash
# Installs the build, stripped, under a fresh prefix and checks that the program, its manual
# page and its completions for bash, zsh and fish are there (each found by its shell) and that the installed program names the version CMake
# holds. The build's install_manifest.txt, the list of what the user's own install put where
# (README.md removes an install by it), is kept as it was.
# Usage: install_prefix.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake=$1 build=$2 version=$3

prefix=$(mktemp -d)
manifest=$build/install_manifest.txt
kept=$prefix.manifest
if [[ -e $manifest ]]; then cp -p "$manifest" "$kept"; fi
restore() {
  if [[ -e $kept ]]; then mv "$kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$prefix"
}
trap restore EXIT

"$cmake" --install "$build" --prefix "$prefix" --strip >/dev/null

fail() { echo "install.prefix: $*" >&2; exit 1; }

[[ -x $prefix/bin/sheafwork ]] || fail "bin/sheafwork is missing or not executable"
if command -v file >/dev/null; then
  said=$(file -b "$prefix/bin/sheafwork")
  [[ $said == *", stripped"* ]] || fail "bin/sheafwork is not stripped by --strip: $said"
fi
page=
for candidate in "$prefix"/share/man/man1/sheafwork.1.gz "$prefix"/share/man/man1/sheafwork.1; do
  [[ -f $candidate ]] && page=$candidate && break
done
[[ -n $page ]] || fail "share/man/man1/sheafwork.1(.gz) is missing"

if [[ $page == *.gz ]]; then head_line=$(gzip -dc "$page" | grep -m1 '^\.TH'); else head_line=$(grep -m1 '^\.TH' "$page"); fi
[[ $head_line == *"sheafwork $version"* ]] || fail "the manual page names another version: $head_line"

completion=share/bash-completion/completions/sheafwork
[[ -f $prefix/$completion ]] || fail "$completion is missing"
# shellcheck disable=SC2016  # expanded by the shell that sources the completion
bash -c 'source "$1" && complete -p sheafwork' bash "$prefix/$completion" >/dev/null ||
  fail "$completion, sourced, completes no sheafwork"

# The zsh and fish completions, where each shell finds them: zsh's compinit on an fpath holding
# the prefix's vendor-completions, fish in the prefix's share/ named by XDG_DATA_DIRS.
zsh_completion=share/zsh/vendor-completions/_sheafwork
fish_completion=share/fish/vendor_completions.d/sheafwork.fish
[[ -f $prefix/$zsh_completion ]] || fail "$zsh_completion is missing"
[[ -f $prefix/$fish_completion ]] || fail "$fish_completion is missing"
if command -v zsh >/dev/null; then
  # shellcheck disable=SC2016  # expanded by zsh
  found=$(HOME=$prefix zsh -f -c 'fpath=($1 $fpath); autoload -Uz compinit; compinit -u -D; print -r -- $_comps[sheafwork]' \
    zsh "$prefix/share/zsh/vendor-completions")
  [[ $found == _sheafwork ]] || fail "zsh's compinit does not find $zsh_completion (found '$found')"
fi
if command -v fish >/dev/null; then
  found=$(HOME=$prefix XDG_DATA_DIRS=$prefix/share PATH="$prefix/bin:$PATH" fish -c 'complete -C"sheafwork --vie"' </dev/null | cut -f1)
  [[ $found == --view ]] || fail "fish does not load $fish_completion from XDG_DATA_DIRS (offered '$found')"
fi

said=$("$prefix/bin/sheafwork" --version)
[[ $said == "sheafwork $version" ]] || fail "--version printed '$said', not 'sheafwork $version'"
echo "installed under $prefix: bin/sheafwork, ${page#"$prefix"/}, $completion, $zsh_completion, $fish_completion"
