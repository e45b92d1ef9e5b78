#!/bin/sh
# Installs the build into a scratch prefix and runs the installed program on the installed
# examples: the files a sysop gets, and that they work.
#   check_install.sh BUILD_DIR EXPECTED_BULLETIN
set -eu
build=$1
expected=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root/usr" >/dev/null
for file in bin/skerrow share/man/man1/skerrow.1.gz share/doc/skerrow/examples/skerrow.cfg \
            share/doc/skerrow/examples/callers.log share/doc/skerrow/examples/nightly.cfg \
            share/doc/skerrow/docs/sysop-guide.md share/doc/skerrow/README.md \
            share/doc/skerrow/copyright share/bash-completion/completions/skerrow \
            lib/systemd/system/skerrow@.service \
            lib/systemd/system/skerrow@.timer; do
  [ -f "$root/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
bash "$(dirname "$0")/check_links.sh" "$root/usr/share/doc/skerrow"
# The service runs the program where this install put it.
grep -qx "ExecStart=$root/usr/bin/skerrow -q /etc/skerrow/%i.cfg" \
  "$root/usr/lib/systemd/system/skerrow@.service" || { echo "ExecStart is wrong"; exit 1; }

mkdir "$root/bbs"
cp "$root/usr/share/doc/skerrow/examples/skerrow.cfg" "$root/usr/share/doc/skerrow/examples/callers.log" "$root/bbs"
(cd "$root/bbs" && setsid "$root/usr/bin/skerrow" skerrow.cfg >stdout.txt 2>stderr.txt </dev/null)
cmp "$root/bbs/uploads.bbs" "$expected"
[ ! -s "$root/bbs/stderr.txt" ] || { cat "$root/bbs/stderr.txt"; exit 1; }
"$root/usr/bin/skerrow" --version | grep -q '^skerrow '
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/skerrow.1.gz" 2>&1 | grep -q 'skerrow \[-q\] \[--format=FORMAT\] \[--\] CONFIG'
fi
echo "installed and ran: $root/usr"
