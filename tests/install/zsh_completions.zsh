#!/usr/bin/env zsh
# Prints what an interactive zsh's completion offers for the command line $2, typed in the
# folder $3, with the completion functions of the folder $1: one candidate a line, sorted.
zmodload zsh/zpty || exit 1
out=$(mktemp)
# Waits, for twenty seconds at most, until the file holds a line that grep finds with the
# options and pattern given.
await() { for _ in {1..2000}; do grep -q "$@" "$out" && return; sleep 0.01; done; }
zpty z zsh -f -i
zpty -w z "fpath=('$1' \$fpath); autoload -Uz compinit; compinit -u -D; cd '$3'"
# Each match completion adds goes to the file as well.
zpty -w z "compadd() { builtin compadd -O __matches \"\$@\"; print -rl -- \$__matches >> '$out'; builtin compadd \"\$@\" }"
# Keys typed while a command runs may be dropped: each step waits for the one before.
zpty -w z "print -r -- READY >> '$out'"
await '^READY$'
zpty -n -w z "$2"$'\t'
await -v '^READY$'
zpty -w z $'\x15'"print -r -- DONE >> '$out'"
await '^DONE$'
zpty -d z
grep -vxE 'READY|DONE' "$out" | sort -u
rm -f "$out"
