#!/usr/bin/env bash
# Runs skerrow.exe under Wine in an 80 x 25 terminal (tmux) and proves the progress screen
# right: console_check.exe reads the console back and compares every cell with the screen
# model, and the terminal's visible text is checked as a person would read it.
#   run_console_tests.sh BUILD_WINDOWS_DIR WINE
set -uo pipefail
build=$(realpath "$1")
wine=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../e2e/fixtures
command -v tmux >/dev/null || { echo "skipped: needs tmux"; exit 0; }
work=$(mktemp -d)
runs=0
socket() { echo "skerrow-wine-$$-$runs"; }  # each run's terminal has a tmux server of its own
trap 'for ((n = 1; n <= runs; n++)); do tmux -L "skerrow-wine-$$-$n" kill-server 2>/dev/null; done
      rm -rf "$work"' EXIT
source "$here/check.sh"

cp "$build/skerrow.exe" "$build/console_check.exe" "$build/hold_file.exe" "$work/"
cp "$fixtures/uploads-15.log" "$work/callers.log"
printf 'The Driftwood Node\r\ncallers.log\r\nuploads.bbs\r\n' >"$work/bbs.cfg"
printf 'The Driftwood Node\r\nmissing.log\r\nuploads.bbs\r\n' >"$work/missing.cfg"
{ cat "$fixtures/uploads-15.log"; head -c 1500001 /dev/zero | tr '\0' ' '; } >"$work/big.log"
printf 'The Driftwood Node\r\nbig.log\r\nuploads.bbs\r\n' >"$work/big.cfg"
# A BBS name with a glyph outside ASCII (0xF0, "≡").
printf '\360 Drift Node\r\ncallers.log\r\npreview.bbs\r\n' >"$work/preview.cfg"

# Runs console_check.exe on SCENARIO in a fresh terminal; leaves its status and report in
# $work/status and $work/report, and the terminal's text, once it shows LAST, in $work/screen.
run() {  # run SCENARIO LAST [COLUMNS ROWS]
  rm -f "$work/status" "$work/report" "$work/screen"
  runs=$((runs + 1))
  tmux -L "$(socket)" -f /dev/null new-session -d -x "${3:-80}" -y "${4:-25}" \
    "cd '$work' && WINEDEBUG=-all '$wine' console_check.exe skerrow.exe $1 report; echo \$? >status; exec sleep 120"
  for _ in $(seq 600); do [ -s "$work/status" ] && break; sleep 0.1; done
  # The terminal shows what Wine's console drew once the pane holds the last line drawn.
  for _ in $(seq 100); do
    tmux -L "$(socket)" capture-pane -p >"$work/screen"
    grep -q "$2" "$work/screen" && break
    sleep 0.1
  done
}

row() { sed -n "${1}p" "$work/screen"; }  # row N of the terminal

run complete "Cleaning Up"
check "complete run: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "complete run: the title on row 1" grep -q "^Vantrel Software's Skerrow... " <(row 1)
check "complete run: the BBS and bulletin on row 2" \
  grep -q "^BBS: The Driftwood Node         Display File: UPLOADS.BBS" <(row 2)
check "complete run: step 3 on row 7" grep -q "^                 ■ ∙ Cleaning Up" <(row 7)

run missing-log "config file."
check "missing log: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "missing log: the message on rows 3 and 4" grep -q "^config file\.$" <(row 4)

run size-warning "megabytes"
check "size warning: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "size warning: row 10" grep -q "^Warning: Your CALLERS.LOG file is over 1.5 megabytes!" <(row 10)

# A scheduled run (-q, standard output and standard error in a file): nothing drawn, nothing
# written, the console as it was.
run redirected ""
check "redirected quiet run: the console untouched, the files empty" test "$(cat "$work/status")" = 0 || cat "$work/report"

# A failed run's error line reads whole, wrapped at the console's edge, not written over itself.
run error-line "wrap"
check "error line: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"

run missing-argument "See the docs"
check "missing argument: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "missing argument: row 1" grep -q "^≈■ You didn't specify a config file! See the docs!" <(row 1)

run missing-argument "file! See" 40 10
check "40 x 10 console: the cells that fit" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "40 x 10 console: row 1 cut at column 40" \
  grep -qx "≈■ You didn't specify a config file! See" <(row 1)

# The preview on the console: glyphs and colours as a caller's terminal shows them, whatever
# the console's code page (Wine's default here is that of its locale).
run preview "Uploads!"
check "preview: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"
check "preview: the title as a person reads it" \
  grep -q "^                      ≡ Drift Node last 15 Uploads!" <(row 1)
run preview-uncoloured "Uploads!"
check "uncoloured preview: every cell and the cursor" test "$(cat "$work/status")" = 0 || cat "$work/report"

# A run stopped while it reads the log: the log is a FIFO whose writer sends nothing, so the
# scan waits. Ctrl-C ends it with status 130; a closed terminal (Wine's console window) ends it
# too. Either way the old bulletin is intact and no temporary file is left.
mkfifo "$work/callers.fifo"
printf 'The Driftwood Node\r\ncallers.fifo\r\nuploads.bbs\r\n' >"$work/fifo.cfg"
stopped() {  # stopped HOW
  echo "the old bulletin" >"$work/uploads.bbs"
  rm -f "$work/status"
  sleep 120 >"$work/callers.fifo" &
  local writer=$!
  runs=$((runs + 1))
  tmux -L "$(socket)" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$work' && WINEDEBUG=-all '$wine' skerrow.exe fifo.cfg; echo \$? >status; exec sleep 120"
  for _ in $(seq 300); do
    tmux -L "$(socket)" capture-pane -p | grep -q "Reading from Log File" && break
    sleep 0.1
  done
  if [ "$1" = ctrl-c ]; then
    tmux -L "$(socket)" send-keys C-c
    for _ in $(seq 300); do [ -s "$work/status" ] && break; sleep 0.1; done
    check "Ctrl-C: status 130" test "$(cat "$work/status" 2>/dev/null)" = 130
  else
    tmux -L "$(socket)" kill-server
    # Wine names the process after the program.
    for _ in $(seq 300); do pgrep -x skerrow.exe >/dev/null || break; sleep 0.1; done
    check "closed console: the run ended" sh -c '! pgrep -x skerrow.exe >/dev/null'
  fi
  kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  check "$1: the old bulletin intact" grep -qx "the old bulletin" "$work/uploads.bbs"
  check "$1: no temporary file" sh -c "! ls -A '$work' | grep -q '^\.skerrow-'"
}
stopped ctrl-c
stopped closed

# Ctrl-C hands the console back with every mode bit it had (line wrapping among them).
sleep 120 >"$work/callers.fifo" &
writer=$!
run ctrl-c ""
check "Ctrl-C: the console's mode as it was" test "$(cat "$work/status")" = 0 || cat "$work/report"
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null

# Ctrl-C while the run waits for a program to let go of the bulletin ends it at once, the old
# bulletin whole.
if [ -x "$work/hold_file.exe" ]; then
  echo "the old bulletin" >"$work/uploads.bbs"
  rm -f "$work/status"
  (cd "$work" && WINEDEBUG=-all "$wine" hold_file.exe uploads.bbs 120 >held) &
  holding=$!
  for _ in $(seq 100); do grep -q held "$work/held" 2>/dev/null && break; sleep 0.1; done
  runs=$((runs + 1))
  tmux -L "$(socket)" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$work' && WINEDEBUG=-all '$wine' skerrow.exe bbs.cfg; echo \$? >status; exec sleep 120"
  # Its new file stands beside the bulletin from the moment it is made until it is given up.
  for _ in $(seq 300); do
    ls -A "$work" | grep -q '^\.skerrow-' && break
    sleep 0.05
  done
  tmux -L "$(socket)" send-keys C-c
  for _ in $(seq 10); do [ -s "$work/status" ] && break; sleep 0.1; done
  check "Ctrl-C during the retries: the run ended within a second" test -s "$work/status"
  for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done
  check "Ctrl-C during the retries: status 130" test "$(cat "$work/status" 2>/dev/null)" = 130
  kill "$holding" 2>/dev/null
  wait "$holding" 2>/dev/null
  check "Ctrl-C during the retries: the old bulletin intact" grep -qx "the old bulletin" "$work/uploads.bbs"
  check "Ctrl-C during the retries: no temporary file" sh -c "! ls -A '$work' | grep -q '^\.skerrow-'"
fi

report
