#!/usr/bin/python3
"""Times skerrow against wc -l, grep -c, cat, a plain read(2) loop and that loop with a first
pass over its blocks on one callers log, in alternation.

Usage: compare.py SKERROW LOG [ROUNDS [GROUP TARGET]]
Beside the floor it times skerrow_token_floor, a lean loop of the rules' token test alone (each
'*' and 'U' the first pass finds tested for its place in its word, no record read), paired
with the same floor: what a scan costs at least before it reads a record.
Each round runs every command once, with no terminal (a session of its own) and the page
cache warm; prints the ratio of skerrow to the read + first-pass floor paired round by round,
with its range (against TARGET, for the shapes of GROUP, where they are given), the same ratio
to wc -l for readers who know it, and the medians of the wall time (with GB/s and the ratios to
wc -l and to cat) and of the user and system CPU times, and the peak resident memory. Then
the pair in memory (skerrow_memory_pair: the scan against a first pass, both from memory) and,
where valgrind is installed, cachegrind's instructions and mispredicted branches per line of
the log's first 8 MiB, which do not drift with the machine.
"""
import os
import re
import shutil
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
MEMORY_PAIR = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "skerrow_memory_pair")
TOKEN_FLOOR = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "skerrow_token_floor")
CACHEGRIND_BYTES = 8 << 20


def paired(times, over):
    """The ratios of `times` to `over`, round by round: median, lowest, highest."""
    ratios = sorted(a / b for a, b in zip(times, over))
    return statistics.median(ratios), ratios[0], ratios[-1]


def cachegrind(skerrow, log, work):
    """Instructions and mispredicted branches per line of the log's start, or None."""
    if shutil.which("valgrind") is None:
        return None
    sample = os.path.join(work, "sample.log")
    with open(log, "rb") as whole, open(sample, "wb") as part:
        part.write(whole.read(CACHEGRIND_BYTES))
    with open(sample, "rb") as part:
        lines = max(1, part.read().count(b"\n"))
    with open(os.path.join(work, "sample.cfg"), "w") as cfg:
        cfg.write(f"Benchmark BBS\n{sample}\n{work}/sample.bbs\n")
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--branch-sim=yes",
                             "--cachegrind-out-file=/dev/null", skerrow, "-q", "sample.cfg"],
                            cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    counts = {}
    for line in result.stderr.splitlines():
        match = re.search(r"(I\s+refs|Mispredicts):\s+([\d,]+)", line)
        if match:
            counts[match.group(1).split()[0]] = int(match.group(2).replace(",", ""))
    if "I" not in counts or "Mispredicts" not in counts:
        return None
    return counts["I"] / lines, counts["Mispredicts"] / lines


def main():
    skerrow, log = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    group = sys.argv[4] if len(sys.argv) > 5 else None
    target = float(sys.argv[5]) if len(sys.argv) > 5 else None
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
            "tokens alone": [TOKEN_FLOOR, log],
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
        counted = cachegrind(skerrow, log, work)
    print(f"log: {size / 1e6:.1f} MB, {rounds} rounds, median of each")
    # The ratios round by round, so that a drift of the machine's speed cancels out.
    floor, low, high = paired(times["skerrow"], times["read(2), first pass"])
    verdict = ""
    if target is not None:
        verdict = f"   group {group}, target {target:.2f}: {'met' if floor <= target else 'missed'}"
    print(f"  skerrow / read + first pass, paired by round: median {floor:.2f}, "
          f"from {low:.2f} to {high:.2f}{verdict}")
    tokens, tokens_low, tokens_high = paired(times["tokens alone"], times["read(2), first pass"])
    print(f"  tokens alone (each stop's place in its word, no record read) / read + first pass: "
          f"median {tokens:.2f}, from {tokens_low:.2f} to {tokens_high:.2f}")
    wc_median, wc_low, wc_high = paired(times["skerrow"], times["wc -l"])
    print(f"  skerrow / wc -l, paired by round: median {wc_median:.2f}, "
          f"from {wc_low:.2f} to {wc_high:.2f}")
    memory_pair = subprocess.run([MEMORY_PAIR, log, str(rounds)], stdout=subprocess.PIPE,
                                 text=True, check=True).stdout.strip()
    print(f"  {memory_pair}")
    if counted is not None:
        print(f"  cachegrind, per line of the first {CACHEGRIND_BYTES >> 20} MiB: "
              f"{counted[0]:.1f} instructions, {counted[1]:.3f} mispredicted branches")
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
