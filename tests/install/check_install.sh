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
            share/zsh/site-functions/_skerrow share/fish/vendor_completions.d/skerrow.fish \
            lib/systemd/system/skerrow@.service \
            lib/systemd/system/skerrow@.timer; do
  [ -f "$root/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
bash "$(dirname "$0")/check_links.sh" "$root/usr/share/doc/skerrow"
# The service runs the program where this install put it, on the configurations' directory it
# made; the manual page names that directory.
[ -d "$root/usr/etc/skerrow" ] || { echo "no configurations' directory"; exit 1; }
grep -qx "ExecStart=$root/usr/bin/skerrow -q $root/usr/etc/skerrow/%i.cfg" \
  "$root/usr/lib/systemd/system/skerrow@.service" || { echo "ExecStart is wrong"; exit 1; }
gzip -dc "$root/usr/share/man/man1/skerrow.1.gz" | grep -q "$root/usr/etc/skerrow/" ||
  { echo "the manual page names another configurations' directory"; exit 1; }

mkdir "$root/bbs"
cp "$root/usr/share/doc/skerrow/examples/skerrow.cfg" "$root/usr/share/doc/skerrow/examples/callers.log" "$root/bbs"
(cd "$root/bbs" && setsid "$root/usr/bin/skerrow" skerrow.cfg >stdout.txt 2>stderr.txt </dev/null)
cmp "$root/bbs/uploads.bbs" "$expected"
[ ! -s "$root/bbs/stderr.txt" ] || { cat "$root/bbs/stderr.txt"; exit 1; }
"$root/usr/bin/skerrow" --version | grep -q '^skerrow '
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/skerrow.1.gz" 2>&1 | grep -q 'skerrow \[-q\] \[--format=FORMAT\] \[--\] CONFIG'
fi

# Into a DESTDIR under /usr/local, whose etc is setgid as Debian's /usr/local is: it keeps its
# mode, the install makes /usr/local/etc/skerrow, and the uninstall takes away all it put there.
dest=$root/dest
mkdir -p "$dest/usr/local/etc"
chmod 2775 "$dest/usr/local/etc"
before=$(cd "$dest" && find . -printf '%p %m\n' | sort)
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null
[ "$(stat -c %a "$dest/usr/local/etc")" = 2775 ] || { echo "the install changed etc's mode"; exit 1; }
[ -d "$dest/usr/local/etc/skerrow" ] || { echo "no /usr/local/etc/skerrow"; exit 1; }
grep -qx "ExecStart=/usr/local/bin/skerrow -q /usr/local/etc/skerrow/%i.cfg" \
  "$dest/usr/local/lib/systemd/system/skerrow@.service" || { echo "ExecStart under /usr/local"; exit 1; }
DESTDIR=$dest cmake --build "$build" --target uninstall >/dev/null
# What is left is what was there, and the empty directories the files were put in.
find "$dest" -depth -type d -empty ! -path "$dest/usr/local/etc" -delete
after=$(cd "$dest" && find . -printf '%p %m\n' | sort)
[ "$after" = "$before" ] || { printf 'the uninstall left:\n%s\n' "$after"; exit 1; }

echo "installed, ran and uninstalled: $root/usr"
