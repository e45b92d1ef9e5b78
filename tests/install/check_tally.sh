#!/bin/sh
# scripts/tally-tests on the output of two ctest runs: the tests counted, the skipped ones with
# their reasons; and a run of none counted as none.
#   check_tally.sh TALLY_SCRIPT
set -eu
tally=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in a b c; do mkdir -p "$work/$build/Testing/Temporary"; done
cat >"$work/a/ctest.txt" <<'OUT'
    Start 1: Run.One
1/3 Test #1: Run.One ....   Passed    0.01 sec
2/3 Test #2: Run.Two ....***Skipped   0.00 sec
3/3 Test #3: Run.Three ..***Skipped   0.00 sec
OUT
cat >"$work/a/Testing/Temporary/LastTest.log" <<'OUT'
/src/tests/e2e/run_test.cc:10: Skipped
needs root, to run as another user
--
/src/tests/e2e/run_test.cc:20: Skipped
needs strace
OUT
cat >"$work/b/ctest.txt" <<'OUT'
 9/10 Test #9: Other.Nine ....***Skipped   0.00 sec
10/10 Test #10: Other.Ten ....   Passed    0.01 sec
OUT
cat >"$work/b/Testing/Temporary/LastTest.log" <<'OUT'
/src/tests/e2e/other_test.cc:5: Skipped
needs root, to run as another user
OUT
: >"$work/c/ctest.txt"
expect() {
  [ "$1" = "$2" ] || { echo "tally says '$2', not '$1'"; exit 1; }
}
expect "5 tests, 3 of them skipped (needs root, to run as another user: 2; needs strace: 1)" \
  "$(bash "$tally" "$work/a" "$work/b")"
expect "2 tests, 1 of them skipped (needs root, to run as another user: 1)" "$(bash "$tally" "$work/b")"
expect "0 tests, none skipped" "$(bash "$tally" "$work/c")"
echo "tallied"
