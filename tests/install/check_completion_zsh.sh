#!/bin/sh
# The zsh completion of skerrow, asked as an interactive zsh asks it (in a pseudo-terminal):
# options, the values of --format, and files for CONFIG, a name with a blank among them.
# Exits 77 (skipped) where zsh is missing.
#   check_completion_zsh.sh COMPLETION_DIRECTORY
set -eu
command -v zsh >/dev/null || { echo "zsh is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/bbs.cfg" "$scratch/my bbs.cfg"
failed=0
# Fails unless completing the command line $1 offers each of the other words.
expect() {
  line=$1
  shift
  # A name with a blank comes quoted or not, as zsh inserts it.
  offered=$(zsh -f "$here/zsh_completions.zsh" "$COMPLETIONS" "$line" "$scratch" | sed 's/\\//g')
  for word in "$@"; do
    printf '%s\n' "$offered" | grep -qxF -- "$word" ||
      { echo "'$line' does not offer '$word'; it offers: $offered"; failed=1; }
  done
}
COMPLETIONS=$(cd "$1" && pwd)
expect 'skerrow -' --preview --check --color --format --log-format --quiet --help --version -p -n -q -h
expect 'skerrow --format=' codes pcboard ansi pipe plain json
expect 'skerrow --format=p' pcboard pipe plain
expect 'skerrow --log-format=' callers synchronet mystic wwiv renegade icyboard enigma
expect 'skerrow my' 'my bbs.cfg'
expect 'skerrow ' bbs.cfg 'my bbs.cfg'
exit $failed
