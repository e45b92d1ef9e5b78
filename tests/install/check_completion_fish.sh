#!/bin/sh
# The fish completion of skerrow, asked as fish asks it: options, the values of --color and
# --format, and files for CONFIG, a name with a blank among them. Exits 77 (skipped) where fish
# is missing.
#   check_completion_fish.sh COMPLETION_FILE
set -eu
command -v fish >/dev/null || { echo "fish is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/bbs.cfg" "$scratch/my bbs.cfg"
failed=0
# Fails unless completing the command line $1 offers each of the other words.
expect() {
  line=$1
  shift
  offered=$(cd "$scratch" && fish -N -c "source '$COMPLETION'; complete -C '$line'" | cut -f1)
  for word in "$@"; do
    printf '%s\n' "$offered" | grep -qxF -- "$word" ||
      { echo "'$line' does not offer '$word'; it offers: $offered"; failed=1; }
  done
}
COMPLETION=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
expect 'skerrow --' --preview --check --color --format --quiet --help --version
expect 'skerrow --format ' codes pcboard ansi pipe plain json
expect 'skerrow --format=p' --format=pcboard --format=pipe --format=plain
expect 'skerrow --color=' --color=auto --color=always --color=never
expect 'skerrow --log-format ' callers synchronet mystic wwiv renegade icyboard enigma
expect 'skerrow my' 'my bbs.cfg'
exit $failed
