#!/usr/bin/env bash
# Runs the Windows skerrow.exe under Wine on the end-to-end cases: every exit status, the
# bulletin bytes for the fixture logs (held against what the tested native build writes), and
# standard output, which stays empty without a console.
#   run_bulletin_tests.sh SKERROW_EXE NATIVE_SKERROW WINE
# A hold_file.exe beside SKERROW_EXE adds the case of a bulletin the BBS holds open.
set -uo pipefail
exe=$(realpath "$1")
native=$(realpath "$2")
wine=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../e2e/fixtures
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/check.sh"

# A fresh directory $work/case holding bbs.cfg with CONFIG_TEXT (none when empty).
prepare() {  # prepare CONFIG_TEXT
  rm -rf "$work/case" && mkdir "$work/case"
  [ -z "$1" ] || printf '%s' "$1" >"$work/case/bbs.cfg"
}

# Runs the .exe there with ARGUMENTS; leaves its exit status in $status.
run() {  # run [ARGUMENTS...]
  (cd "$work/case" && "$wine" "$exe" "$@" >stdout 2>stderr </dev/null)
  status=$?
}

for uploads in 0 3 15 16 40; do
  log=uploads-$uploads.log
  mkdir -p "$work/native-$uploads"
  cp "$fixtures/$log" "$work/native-$uploads/"
  printf 'Driftwood\r\n%s\r\nlatest.bbs\r\n' "$log" >"$work/native-$uploads/bbs.cfg"
  (cd "$work/native-$uploads" && setsid "$native" bbs.cfg >/dev/null </dev/null)

  prepare "$(printf 'Driftwood\r\n%s\r\nlatest.bbs\r\n' "$log")"
  cp "$fixtures/$log" "$work/case/"
  run bbs.cfg
  check "$uploads uploads: status 0" test "$status" -eq 0
  check "$uploads uploads: bulletin bytes" cmp -s "$work/case/latest.bbs" "$work/native-$uploads/latest.bbs"
  # No console here: nothing would ring the bells of a full list, so none are written.
  check "$uploads uploads: no bells without a console" test ! -s "$work/case/stdout"
done

prepare ""
run
check "no argument: status 1" test "$status" -eq 1
run --bogus
check "unknown option: status 1" test "$status" -eq 1
check "unknown option: named on stderr" grep -q "^skerrow: unknown option '--bogus'" "$work/case/stderr"
run missing.cfg
check "missing configuration: status 2" test "$status" -eq 2
check "missing configuration: one line on stderr" grep -q "^skerrow: cannot open configuration file 'missing.cfg'" "$work/case/stderr"
prepare "$(printf 'Driftwood\r\ncallers.log\r\n')"
run bbs.cfg
check "configuration ends early: status 2" test "$status" -eq 2
prepare "$(printf 'Driftwood\r\nmissing.log\r\nlatest.bbs\r\n')"
run -q bbs.cfg
check "missing log: status 3" test "$status" -eq 3
check "missing log, quiet: only the error" test "$(wc -l <"$work/case/stderr")" -eq 1
check "missing log: no bulletin" test ! -e "$work/case/latest.bbs"
prepare "$(printf 'Driftwood\r\nbbs.cfg\r\nbbs.cfg\\\\sub\\\\latest.bbs\r\n')"
run bbs.cfg
check "bulletin cannot be written: status 4" test "$status" -eq 4
check "bulletin cannot be written: no temporary file" test "$(ls -A "$work/case" | sort | tr '\n' ' ')" = "bbs.cfg stderr stdout "

# One configuration as each editor saves it, its log in a folder of a non-ASCII name where
# the encoding can say so: the title in code page 437, the folder found.
saved_form() {  # saved_form WHAT CONFIG_TEXT FOLDER TITLE
  prepare "$2"
  mkdir -p "$work/case/$3"
  cp "$fixtures/uploads-3.log" "$work/case/$3/callers.log"
  run bbs.cfg
  check "$1: status 0" test "$status" -eq 0
  check "$1: the title in code page 437" \
    env LC_ALL=C grep -q "                      $4 last 15 Uploads!" "$work/case/latest.bbs"
}
saved_form "UTF-8 configuration with its mark" \
  "$(printf '\357\273\277Caf\303\251 Node\r\nB\303\274cher\\callers.log\r\nlatest.bbs\r\n')" \
  "Bücher" $'Caf\x82 Node'
saved_form "UTF-8 configuration without the mark" \
  "$(printf 'Caf\303\251 Node\r\nB\303\274cher\\callers.log\r\nlatest.bbs\r\n')" \
  "Bücher" $'Caf\x82 Node'
saved_form "code page 437 configuration" \
  "$(printf 'Caf\202 Node\r\nB\201cher\\callers.log\r\nlatest.bbs\r\n')" "Bücher" $'Caf\x82 Node'
saved_form "code page 1252 configuration with ASCII paths" \
  "$(printf 'Caf\351 Node\r\nlogs\\callers.log\r\nlatest.bbs\r\n')" "logs" $'Caf\xe9 Node'
prepare ""
printf '\377\376B\000B\000S\000' >"$work/case/bbs.cfg"
run bbs.cfg
check "UTF-16 configuration: status 2" test "$status" -eq 2
check "UTF-16 configuration: says what to do" grep -q "is UTF-16; save it as UTF-8" "$work/case/stderr"

# A wildcard in a folder's component and in the file's, whatever the case: the same
# bulletin as the native build writes for the same files named in their own case.
make_nodes() {  # make_nodes DIRECTORY
  for node in 1 2; do
    mkdir -p "$1/logs/node$node"
    cp "$fixtures/uploads-$((node == 1 ? 16 : 3)).log" "$1/logs/node$node/callers.log"
    touch -d "2026-12-0$node 12:00" "$1/logs/node$node/callers.log"
  done
}
rm -rf "$work/native-nodes" && mkdir "$work/native-nodes"
make_nodes "$work/native-nodes"
printf 'Driftwood\r\nlogs/node*/callers.log\r\nlatest.bbs\r\n' >"$work/native-nodes/bbs.cfg"
(cd "$work/native-nodes" && setsid "$native" -q bbs.cfg </dev/null)
prepare "$(printf 'Driftwood\r\nLOGS\\NODE?\\CALLERS.*\r\nlatest.bbs\r\n')"
make_nodes "$work/case"
run bbs.cfg
check "wildcards in folders: status 0" test "$status" -eq 0
check "wildcards in folders: both nodes' uploads" \
  cmp -s "$work/case/latest.bbs" "$work/native-nodes/latest.bbs"

# The configuration path as typed, whatever its characters.
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
mv "$work/case/bbs.cfg" "$work/case/café ☕.cfg"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
run "café ☕.cfg"
check "configuration path with non-ASCII characters: status 0" test "$status" -eq 0
check "configuration path with non-ASCII characters: bulletin" \
  cmp -s "$work/case/latest.bbs" "$work/native-3/latest.bbs"

# A bulletin path that is a link: the file it leads to is replaced, the link stays. (A link of
# the file system here, which Wine shows as the file it leads to; Wine's CreateSymbolicLinkW
# reports success and makes nothing.)
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlink.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
mkdir "$work/case/display"
echo old >"$work/case/display/real.bbs"
ln -s display/real.bbs "$work/case/link.bbs"
run bbs.cfg
check "linked bulletin: status 0" test "$status" -eq 0
check "linked bulletin: the target replaced" cmp -s "$work/case/display/real.bbs" "$work/native-3/latest.bbs"
check "linked bulletin: the link kept" test -L "$work/case/link.bbs"

# A preview redirected to a file is the UTF-8 text a terminal of POSIX is given, colours or not.
for colours in never always; do
  (cd "$work/native-15" && "$native" --color=$colours -p bbs.cfg >"preview-$colours" </dev/null)
  prepare "$(printf 'Driftwood\r\nuploads-15.log\r\nlatest.bbs\r\n')"
  cp "$fixtures/uploads-15.log" "$work/case/"
  run --color=$colours -p bbs.cfg
  check "preview to a file, colours $colours: status 0" test "$status" -eq 0
  check "preview to a file, colours $colours: the bytes" cmp -s "$work/case/stdout" "$work/native-15/preview-$colours"
done

# Windows's device names and the run's own files are never a bulletin.
# (COM and LPT with a superscript 2, code page 437's 253, and with 0 are devices too.)
for bulletin in NUL nul.txt CON COM1 COM0 LPT9.bbs $'COM\xfd' $'lpt\xfd.bbs' 'sub\\aux.bbs' \
                NUL: COM1: callers.log bbs.cfg sub; do
  prepare "$(printf 'Driftwood\r\ncallers.log\r\n%s\r\n' "$bulletin")"
  mkdir "$work/case/sub"
  cp "$fixtures/uploads-3.log" "$work/case/callers.log"
  before=$(cd "$work/case" && ls -AR && cat callers.log bbs.cfg | md5sum)
  started=$(date +%s%N)
  run bbs.cfg
  check "bulletin $bulletin: status 4" test "$status" -eq 4
  # At once: no waiting for a program that would let go of it.
  check "bulletin $bulletin: refused at once" test $(( ($(date +%s%N) - started) / 1000000 )) -lt 2500
  check "bulletin $bulletin: nothing changed" \
    test "$(cd "$work/case" && rm stdout stderr && ls -AR && cat callers.log bbs.cfg | md5sum)" = "$before"
done

# A drive-relative path: the new file is made beside the bulletin, in the drive's current
# directory, not in the drive's root, which here takes no new file at all.
drive=${WINEPREFIX:-$HOME/.wine}/dosdevices/y:
if [ ! -e "$drive" ] && mkdir "$work/y" && ln -s "$work/y" "$drive"; then
  mkdir "$work/y/case"
  printf 'Driftwood\r\ncallers.log\r\nY:latest.bbs\r\n' >"$work/y/case/bbs.cfg"
  cp "$fixtures/uploads-3.log" "$work/y/case/callers.log"
  if chattr +i "$work/y" 2>/dev/null; then
    (cd "$work/y/case" && "$wine" "$exe" bbs.cfg >stdout 2>stderr </dev/null)
    status=$?
    chattr -i "$work/y"
    check "drive-relative bulletin: status 0" test "$status" -eq 0
    check "drive-relative bulletin: written in the current directory" \
      cmp -s "$work/y/case/latest.bbs" "$work/native-3/latest.bbs"
    check "drive-relative bulletin: nothing in the drive's root" test "$(ls -A "$work/y")" = "case"
  else
    echo "skipped: the drive-relative path (chattr +i is refused here)"
  fi
  rm -f "$drive"
else
  echo "skipped: the drive-relative path (drive Y: is taken)"
fi

# An existing bulletin is replaced whole; the upper-cased path is the same file here.
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
head -c 5000 /dev/zero >"$work/case/latest.bbs"
run bbs.cfg
check "existing bulletin: status 0" test "$status" -eq 0
check "existing bulletin: replaced whole" cmp -s "$work/case/latest.bbs" "$work/native-3/latest.bbs"
check "existing bulletin: no temporary file" test "$(ls -A "$work/case" | grep -c skerrow)" -eq 0

# A bulletin that refuses to be replaced for its own sake (immutable), which nobody holds: the
# run ends at once with the system's reason, not after waiting for a program to let it go.
if [ "$(id -u)" = 0 ] && command -v chattr >/dev/null; then
  prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
  cp "$fixtures/uploads-3.log" "$work/case/callers.log"
  echo "the old bulletin" >"$work/case/latest.bbs"
  if chattr +i "$work/case/latest.bbs" 2>/dev/null; then
    started=$(date +%s%N)
    run bbs.cfg
    elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
    chattr -i "$work/case/latest.bbs"
    check "immutable bulletin: status 4" test "$status" -eq 4
    check "immutable bulletin: at once" test "$elapsed" -lt 2500
    check "immutable bulletin: the system's reason" sh -c "! grep -q 'open in another program' '$work/case/stderr'"
    check "immutable bulletin: the old one kept" grep -qx "the old bulletin" "$work/case/latest.bbs"
  fi
fi

# The old bulletin's attributes go on to the new one (what Wine keeps of them: system and
# archive; it shows neither real access lists nor read-only for root's files).
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
echo "the old bulletin" >"$work/case/latest.bbs"
attributes() { (cd "$work/case" && "$wine" cmd /c attrib latest.bbs 2>/dev/null | cut -c1-11 | tr -d ' \r'); }
(cd "$work/case" && "$wine" cmd /c attrib +s latest.bbs >/dev/null 2>&1)
before=$(attributes)
run bbs.cfg
check "attributes: status 0" test "$status" -eq 0
check "attributes: the new bulletin written" cmp -s "$work/case/latest.bbs" "$work/native-3/latest.bbs"
check "attributes: system kept ($before)" test "$(attributes)" = "$before" -a "${before#*S}" != "$before"

# What a crash or a power cut left beside the bulletin goes with the next run there, unless it
# is open (a live run's) or not one of the run's names.
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
for name in .skerrow-1234567890 .skerrow-42 .skerrow-notdigits .skerrow-7777; do
  echo "part of a bulletin" >"$work/case/$name"
done
holder=$(dirname "$exe")/hold_file.exe
held_pid=
if [ -x "$holder" ]; then
  (cd "$work/case" && "$wine" "$holder" .skerrow-7777 60 >held) &
  held_pid=$!
  for _ in $(seq 100); do grep -q held "$work/case/held" 2>/dev/null && break; sleep 0.1; done
fi
run bbs.cfg
check "leftovers: status 0" test "$status" -eq 0
check "leftovers: a crashed run's removed" test ! -e "$work/case/.skerrow-1234567890" -a ! -e "$work/case/.skerrow-42"
check "leftovers: another name kept" test -e "$work/case/.skerrow-notdigits"
if [ -n "$held_pid" ]; then
  check "leftovers: one that is open kept" test -e "$work/case/.skerrow-7777"
  kill "$held_pid" 2>/dev/null
  wait "$held_pid" 2>/dev/null
fi

# A leftover of a run killed after it gave the new file a read-only, hidden bulletin's
# attributes goes too.
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
echo "part of a bulletin" >"$work/case/.skerrow-555"
chmod 0444 "$work/case/.skerrow-555"
(cd "$work/case" && "$wine" cmd /c attrib +h .skerrow-555 >/dev/null 2>&1)
run bbs.cfg
check "read-only leftover: status 0" test "$status" -eq 0
check "read-only leftover: removed" test ! -e "$work/case/.skerrow-555"

# An old bulletin with the access list Wine shows for a file of mode 0644, the same as a new
# file's, keeps its mode: no list is handed on, so none widens it.
prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
cp "$fixtures/uploads-3.log" "$work/case/callers.log"
echo "the old bulletin" >"$work/case/latest.bbs"
chmod 0644 "$work/case/latest.bbs"
run bbs.cfg
check "mode 0644: status 0" test "$status" -eq 0
check "mode 0644: kept" test "$(stat -c %a "$work/case/latest.bbs")" = 644

# A bulletin that the BBS holds open without letting it be replaced stays as it is, whole: the
# run waits a few seconds for it, then ends with status 4 and says why.
holder=$(dirname "$exe")/hold_file.exe
if [ -x "$holder" ]; then
  prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
  cp "$fixtures/uploads-3.log" "$work/case/callers.log"
  head -c 5000 /dev/zero >"$work/case/latest.bbs"
  (cd "$work/case" && "$wine" "$holder" latest.bbs 120 >held) &
  holding=$!
  for _ in $(seq 100); do grep -q held "$work/case/held" 2>/dev/null && break; sleep 0.1; done
  run bbs.cfg
  check "held bulletin: status 4" test "$status" -eq 4
  check "held bulletin: the cause named" grep -q "open in another program" "$work/case/stderr"
  check "held bulletin: the old one kept" cmp -s "$work/case/latest.bbs" <(head -c 5000 /dev/zero)
  check "held bulletin: no temporary file" test "$(ls -A "$work/case" | grep -c skerrow)" -eq 0
  # A reader looping over the held bulletin through 20 more runs never meets another file.
  reads=$work/reads
  (while [ ! -e "$work/stop-reading" ]; do
     if cmp -s "$work/case/latest.bbs" <(head -c 5000 /dev/zero); then echo same; else echo other; fi
   done >"$reads") &
  reading=$!
  statuses=""
  for _ in $(seq 20); do
    run bbs.cfg
    statuses+="$status "
  done
  touch "$work/stop-reading"
  wait "$reading"
  check "held bulletin, 20 runs: each status 4" test "$statuses" = "$(printf '4 %.0s' $(seq 20))"
  check "held bulletin, 20 runs: the reader saw only the old one" \
    test "$(grep -c other "$reads")" -eq 0 -a "$(grep -c same "$reads")" -gt 0
  check "held bulletin, 20 runs: no temporary file" test "$(ls -A "$work/case" | grep -c skerrow)" -eq 0
  kill "$holding" 2>/dev/null
  wait "$holding" 2>/dev/null
fi

# A program that opens each new temporary file as a virus scanner does can hold none of them:
# every run replaces the bulletin, and nothing is left beside it.
watcher=$(dirname "$exe")/watch_new_files.exe
if [ -x "$watcher" ]; then
  prepare "$(printf 'Driftwood\r\ncallers.log\r\nlatest.bbs\r\n')"
  cp "$fixtures/uploads-3.log" "$work/case/callers.log"
  (cd "$work/case" && "$wine" "$watcher" . 60 >watching) &
  watching=$!
  for _ in $(seq 100); do grep -q watching "$work/case/watching" 2>/dev/null && break; sleep 0.1; done
  replaced=0 leftovers=0
  for _ in $(seq 20); do
    run bbs.cfg
    [ "$status" -eq 0 ] && cmp -s "$work/case/latest.bbs" "$work/native-3/latest.bbs" &&
      replaced=$((replaced + 1))
    leftovers=$((leftovers + $(ls -A "$work/case" | grep -c skerrow)))
  done
  check "watched runs: all 20 replaced the bulletin" test "$replaced" -eq 20
  check "watched runs: nothing left beside it" test "$leftovers" -eq 0
  kill "$watching" 2>/dev/null
  wait "$watching" 2>/dev/null
fi

report
