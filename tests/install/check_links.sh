#!/usr/bin/env bash
# Every relative link in the Markdown files below DIR leads to something there: the README and
# the guides read as well where they are installed as in the source.
#   check_links.sh DIR
set -euo pipefail
broken=0
while IFS= read -r -d '' page; do
  directory=$(dirname "$page")
  while IFS= read -r target; do
    target=${target%%#*}
    case $target in '' | http://* | https://* | mailto:*) continue ;; esac
    [ -e "$directory/$target" ] || { echo "$page: a link to $target, which is not there"; broken=1; }
  done < <(grep -o '](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/')
done < <(find "$1" -name '*.md' -print0)
exit $broken
