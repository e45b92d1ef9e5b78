#!/bin/sh
# Installs the build into scratch DESTDIRs, as a package build does, and runs the installed
# program on the installed examples: the files a sysop gets, and that they work; then installs
# under /usr/local into a tree whose etc is setgid, and uninstalls again.
#   check_install.sh BUILD_DIR EXPECTED_BULLETIN
set -eu
build=$1
expected=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The configurations' directory an install under the prefix $1 makes: /etc/skerrow for /usr,
# PREFIX/etc/skerrow for any other, unless the build was given an absolute directory.
config_dir() {
  sysconfdir=$(sed -n 's/^CMAKE_INSTALL_SYSCONFDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  case $sysconfdir in
    /*) echo "$sysconfdir/skerrow" ;;
    *) if [ "$1" = /usr ]; then echo /etc/skerrow; else echo "$1/$sysconfdir/skerrow"; fi ;;
  esac
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
for file in bin/skerrow share/man/man1/skerrow.1.gz share/doc/skerrow/examples/skerrow.cfg \
            share/doc/skerrow/examples/callers.log share/doc/skerrow/examples/nightly.cfg \
            share/doc/skerrow/docs/sysop-guide.md share/doc/skerrow/README.md \
            share/doc/skerrow/copyright share/bash-completion/completions/skerrow \
            share/zsh/vendor-completions/_skerrow share/fish/vendor_completions.d/skerrow.fish \
            lib/systemd/system/skerrow@.service \
            lib/systemd/system/skerrow@.timer; do
  [ -f "$root/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
bash "$(dirname "$0")/check_links.sh" "$root/usr/share/doc/skerrow"
# The service runs the installed program on the configurations' directory the install made;
# the manual page names that directory.
config=$(config_dir /usr)
[ -d "$root$config" ] || { echo "no configurations' directory $config"; exit 1; }
grep -qx "ExecStart=/usr/bin/skerrow -q $config/%i.cfg" \
  "$root/usr/lib/systemd/system/skerrow@.service" || { echo "ExecStart is wrong"; exit 1; }
gzip -dc "$root/usr/share/man/man1/skerrow.1.gz" | grep -q "$config/" ||
  { echo "the manual page names another configurations' directory"; exit 1; }

mkdir "$root/bbs"
cp "$root/usr/share/doc/skerrow/examples/skerrow.cfg" "$root/usr/share/doc/skerrow/examples/callers.log" "$root/bbs"
(cd "$root/bbs" && setsid "$root/usr/bin/skerrow" skerrow.cfg >stdout.txt 2>stderr.txt </dev/null)
cmp "$root/bbs/uploads.bbs" "$expected"
[ ! -s "$root/bbs/stderr.txt" ] || { cat "$root/bbs/stderr.txt"; exit 1; }
"$root/usr/bin/skerrow" --version | grep -q '^skerrow '
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/skerrow.1.gz" 2>&1 | grep -q 'skerrow \[-q\] \[--format=FORMAT\] \[--log-format=NAME\] \[--\]'
fi

# Under /usr/local, where the directory above the configurations' is setgid as Debian's
# /usr/local/etc is: it keeps its mode, and the uninstall takes away all the install put there.
dest=$root/dest
config=$(config_dir /usr/local)
parent=$(dirname "$config")
mkdir -p "$dest$parent"
chmod 2775 "$dest$parent"
before=$(cd "$dest" && find . -printf '%p %m\n' | sort)
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null
[ "$(stat -c %a "$dest$parent")" = 2775 ] || { echo "the install changed $parent's mode"; exit 1; }
[ -d "$dest$config" ] || { echo "no $config"; exit 1; }
[ -f "$dest/usr/local/share/zsh/site-functions/_skerrow" ] || { echo "no zsh completion"; exit 1; }
grep -qx "ExecStart=/usr/local/bin/skerrow -q $config/%i.cfg" \
  "$dest/usr/local/lib/systemd/system/skerrow@.service" || { echo "ExecStart under /usr/local"; exit 1; }
DESTDIR=$dest cmake --build "$build" --target uninstall >/dev/null
# What is left is what was there, and the empty directories the files were put in.
find "$dest" -depth -type d -empty ! -path "$dest$parent" -delete
after=$(cd "$dest" && find . -printf '%p %m\n' | sort)
[ "$after" = "$before" ] || { printf 'the uninstall left:\n%s\n' "$after"; exit 1; }

echo "installed, ran and uninstalled"
