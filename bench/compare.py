#!/usr/bin/python3
"""Times skerrow against wc -l, grep -c, cat, a plain read(2) loop and that loop with a first
pass over its blocks on one callers log, in alternation.

Usage: compare.py SKERROW LOG [ROUNDS]
Each round runs every command once, with no terminal (a session of its own) and the page
cache warm; prints the medians of the wall time (with GB/s and the ratios to wc -l and to
cat) and of the user and system CPU times, and the peak resident memory; and the ratio of
skerrow to wc -l paired round by round, with its range.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(argv, cwd):
    """Runs argv under the helper; returns wall seconds, peak RSS in KiB, user and system
    seconds."""
    rss_file = os.path.join(cwd, "rss")
    # grep stops at its first match when its output is /dev/null: its output goes to a file.
    target = os.path.join(cwd, "output") if argv[0] == "grep" else os.devnull
    with open(target, "wb") as output:
        start = time.perf_counter()
        status = subprocess.call([PEAK_RSS, rss_file] + argv, cwd=cwd, stdin=subprocess.DEVNULL,
                                 stdout=output, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    if status not in (0, 1):
        sys.exit(f"{argv[0]} failed: status {status}")
    with open(rss_file) as rss:
        peak, user, system = (int(field) for field in rss.read().split())
    return elapsed, peak, user / 1e6, system / 1e6


PEAK_RSS = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "skerrow_peak_rss")
READ_FLOOR = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "skerrow_read_floor")


def main():
    skerrow, log = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    size = os.path.getsize(log)
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "bench.cfg"), "w") as cfg:
            cfg.write(f"Benchmark BBS\n{log}\n{work}/uploads.bbs\n")
        commands = {
            "skerrow": [skerrow, "bench.cfg"],
            "wc -l": ["wc", "-l", log],
            "grep -c Uploaded": ["grep", "-c", "Uploaded", log],
            "cat": ["cat", log],
            "read(2) alone": [READ_FLOOR, log],
            "read(2), first pass": [READ_FLOOR, "--first-pass", log],
        }
        run(["cat", log], work)  # warm the page cache
        times = {name: [] for name in commands}
        users = {name: [] for name in commands}
        systems = {name: [] for name in commands}
        memory = {name: 0 for name in commands}
        for _ in range(rounds):
            for name, argv in commands.items():
                elapsed, rss, user, system = run(argv, work)
                times[name].append(elapsed)
                users[name].append(user)
                systems[name].append(system)
                memory[name] = max(memory[name], rss)
    print(f"log: {size / 1e6:.1f} MB, {rounds} rounds, median of each")
    # The ratio to wc -l round by round, so that a drift of the machine's speed cancels out.
    paired = sorted(s / w for s, w in zip(times["skerrow"], times["wc -l"]))
    print(f"  skerrow / wc -l, paired by round: median {statistics.median(paired):.2f}, "
          f"from {paired[0]:.2f} to {paired[-1]:.2f}")
    wc = statistics.median(times["wc -l"])
    cat = statistics.median(times["cat"])
    for name in commands:
        median = statistics.median(times[name])
        print(f"  {name:20} {median * 1000:8.1f} ms  {size / median / 1e9:6.2f} GB/s  "
              f"{median / wc:5.2f} x wc -l  {median / cat:5.2f} x cat  "
              f"user {statistics.median(users[name]) * 1000:6.1f} ms  "
              f"system {statistics.median(systems[name]) * 1000:6.1f} ms  "
              f"peak RSS {memory[name] / 1024:6.1f} MiB")


main()
