#!/usr/bin/python3
"""Times what a run costs whatever its log: skerrow --version against /bin/true, and a run on a
small log (100 KB) against skerrow_small_run, which only reads the log and replaces a small file
with the same two fsyncs. The two of a pair run in alternation, each with no terminal; prints the
medians and the ratio paired round by round, with its range.

Usage: fixed_cost.py SKERROW LOG [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SMALL_RUN = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "skerrow_small_run")


def wall(argv, cwd, before=None):
    if before:
        before()
    start = time.perf_counter()
    status = subprocess.call(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed: status {status}")
    return elapsed


def pair(name, a, b, rounds, cwd, before=None):
    times_a, times_b = [], []
    for _ in range(rounds + 1):  # the first round warms up and is not counted
        times_a.append(wall(a, cwd, before))
        times_b.append(wall(b, cwd, before))
    times_a, times_b = times_a[1:], times_b[1:]
    paired = sorted(x / y for x, y in zip(times_a, times_b))
    print(f"  {name}: {statistics.median(times_a) * 1000:.2f} ms against "
          f"{statistics.median(times_b) * 1000:.2f} ms; paired ratio median "
          f"{statistics.median(paired):.2f}, from {paired[0]:.2f} to {paired[-1]:.2f}")


def main():
    skerrow, log = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    with tempfile.TemporaryDirectory() as work:
        bulletin = os.path.join(work, "uploads.bbs")
        with open(os.path.join(work, "bench.cfg"), "w") as cfg:
            cfg.write(f"Benchmark BBS\n{log}\n{bulletin}\n")

        # Every run writes its bulletin anew: an unchanged one would be left as it is.
        def fresh():
            if os.path.exists(bulletin):
                os.remove(bulletin)

        print(f"log: {os.path.getsize(log) / 1e3:.0f} KB, {rounds} rounds")
        pair("skerrow --version / true", [skerrow, "--version"], ["true"], rounds, work)
        pair("a run / read and replace", [skerrow, "-q", "bench.cfg"],
             [SMALL_RUN, log, bulletin], rounds, work, fresh)


main()
