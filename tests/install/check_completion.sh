#!/usr/bin/env bash
# The bash completion of skerrow, asked as bash asks it: options, the values of --color and
# --format (with '=' breaking words, as bash's default has it, or not), and files for CONFIG.
#   check_completion.sh COMPLETION_FILE
set -eu
source "$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch bbs.cfg 'my bbs.cfg' ./-odd.cfg
failed=0
# The words the completion offers for the command line given, joined with '|'.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _skerrow
  local IFS='|'
  if [[ "${COMPREPLY[*]:-}" != "$want" ]]; then
    echo "'$*' completes to '${COMPREPLY[*]:-}', not '$want'"
    failed=1
  fi
}
expect '--preview' skerrow --pr
expect '--format=' skerrow --f
expect '--log-format=' skerrow --l
expect '--quiet' skerrow --q
expect 'always' skerrow --color = al
expect 'auto|always|never' skerrow --color =
expect '--color=never' skerrow --color=ne
expect 'codes|pcboard|ansi|pipe|plain|json' skerrow --format ''
expect 'ansi' skerrow --format = a
expect '--format=plain' skerrow --format=pl
expect '--format=pcboard|--format=pipe|--format=plain' skerrow --format=p
expect 'mystic' skerrow --log-format m
expect '--log-format=wwiv' skerrow --log-format=w
expect 'renegade' skerrow --log-format = r
expect 'bbs.cfg' skerrow -q bb
expect 'my bbs.cfg' skerrow -q my
expect '--check' skerrow --ch
expect '-odd.cfg' skerrow -- -o
expect '' skerrow -- --pre
exit $failed
