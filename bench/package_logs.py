#!/usr/bin/python3
"""Times skerrow on a large log of each BBS package it reads, against the read + first-pass
floor (skerrow_read_floor --first-pass) on the same file, in alternation, pinned to one core.

Usage: package_logs.py SKERROW DIRECTORY [BYTES] [ROUNDS]
Makes each package's log once in DIRECTORY (from a seeded generator: calls of 0 to 4 uploads,
a fifth of them failed, varied names), then prints for each the medians of skerrow and of the
floor and their ratio paired round by round, with its range.
"""
import os
import random
import statistics
import subprocess
import sys
import time

NAMES = ["Ada Brightwater", "Bo Flint", "Cora Wendt", "Dmitri Oblak", "Eve Marsh",
         "Finn O'Rourke", "Gus Hallett", "Hana Ito", "Ivo Castellan", "June Parr"]
WORDS = ["DOOM", "KEEN", "Secret of the Oracle", "NODELIST", "ANSI art", "QEDIT", "TETRIS"]


def file_name(rng):
    stem = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
    return f"{stem} {rng.randint(1, 999)}.{rng.choice(['ZIP', 'zip', 'ARC', 'LZH'])}"


def synchronet(rng, call):
    lines = [f"@  07:{call % 60:02d}p  Wed Dec 30 2026            Node   1",
             f"++ ({call % 9999:04d})  {rng.choice(NAMES):<25}  Logon 1202 - 1"]
    for _ in range(rng.randint(0, 4)):
        if rng.random() < 0.2:
            lines.append(f"U! attempted to upload {file_name(rng)} to Main Uploads (Not received)")
        else:
            lines.append(f"U+ uploaded {file_name(rng)} ({rng.randint(1, 10**6)} bytes) to Main Uploads")
        lines.append(f"D- downloaded GAME{rng.randint(1, 99)}.ZIP (1 bytes) from Main Files")
    lines.append("@- 07:18p  T: 14   R: 12   P:  0   E:  0   F:  0   U:222K 2   D:  5K 1")
    return "\r\n".join(lines) + "\r\n\r\n"


def mystic(rng, call):
    stamp = f"Dec {1 + call % 28:02d} 2026 {call % 24:02d}:{call % 60:02d}"
    lines = ["-" * 40, f"{stamp} Connect from 192.0.2.11 (host.example.net)",
             f"{stamp} {rng.choice(NAMES)} logged in"]
    for _ in range(rng.randint(0, 4)):
        verb = "Failed Upload" if rng.random() < 0.2 else "Uploaded"
        lines.append(f"{stamp} {verb}: {file_name(rng)} to Main Uploads")
    lines.append(f"{stamp} User logged off")
    return "\n".join(lines) + "\n"


def wwiv(rng, call):
    lines = ["", f"{call}: {rng.choice(NAMES)} #{call % 500} 19:04:00 12/30/2026   Telnet - 1 (1)",
             "", "   Remote IP: 192.0.2.11"]
    for _ in range(rng.randint(0, 4)):
        name = f"F{rng.randint(1, 9999999)}.ZIP"
        if rng.random() < 0.2:
            lines.append(f"**  {name} failed T2U qualifications")
        else:
            lines.append(f"   + '{name}' uploaded on Main Uploads ({rng.randint(1, 9999)} cps)")
    lines += ["", "  Logged Off At 19:18:00", "Read: 7   Time on: 14 minutes."]
    return "\r\n".join(lines) + "\r\n\n"


def renegade(rng, call):
    lines = [" ^9* ^5Logon Node ^41^5 [ ^47:04 PM Wed Dec 30 2026^5 ] (^438400 ^5Baud^5)^0",
             f"^0Call # ^1{call}^5 | ^0User: ^1{rng.choice(NAMES)}^5 | ^0User Call # ^11^0 (Today)"]
    for _ in range(rng.randint(0, 4)):
        name = f"F{rng.randint(1, 9999999)}.ZIP"
        if rng.random() < 0.2:
            lines.append(f"^1  ^1Error uploading {name} - file deleted^0")
        else:
            lines.append(f"^1  ^1Uploaded: \"^1{name}^1\" on ^1^3Main ^5Uploads^0")
    lines.append(" ^8* ^5Logoff Node ^41^5 [ ^47:18 PM Wed Dec 30 2026^5 ]^0")
    return "\r\n".join(lines) + "\r\n"


def icyboard(rng, call):
    lines = []
    for _ in range(rng.randint(0, 4)):
        direction = "D" if rng.random() < 0.3 else "U"
        lines.append(f"({direction}),{rng.choice(NAMES).upper()},12-30-2026,19:10,"
                     f"{file_name(rng)},Z,0,{rng.randint(1, 9999)}")
    return "".join(line + "\r\n" for line in lines)


def enigma(rng, call):
    user = rng.choice(NAMES)
    head = (f'{{"name":"ENiGMA\u00bd","hostname":"bbs","pid":4242,"nodeId":1,'
            f'"sessionId":"a3f0c9d2-{call:08d}","username":"{user}"')
    lines = [head + f',"level":30,"msg":"User \\"{user}\\" successfully logged in",'
             '"time":"2026-12-31T00:04:00.000Z","v":0}']
    for _ in range(rng.randint(0, 4)):
        level, msg = (40, "File upload error encountered") if rng.random() < 0.2 else (
            20, f"Moved upload to area {{ path: '/home/enigma/file_base/uploads/{file_name(rng)}' }}")
        lines.append(head + f',"level":{level},"msg":"{msg}","time":"2026-12-31T00:10:00.000Z","v":0}}')
    return "".join(line + "\n" for line in lines)


PACKAGES = {"synchronet": synchronet, "mystic": mystic, "wwiv": wwiv, "renegade": renegade,
            "icyboard": icyboard, "enigma": enigma}


def make(path, package, size):
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8", newline="") as log:
        written, call = 0, 0
        while written < size:
            text = PACKAGES[package](rng, call)
            log.write(text)
            written += len(text.encode("utf-8"))
            call += 1


def seconds(argv, cwd):
    start = time.perf_counter()
    subprocess.run(["taskset", "-c", "0"] + argv, cwd=cwd, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    skerrow = os.path.abspath(sys.argv[1])
    floor = os.path.join(os.path.dirname(skerrow), "skerrow_read_floor")
    directory = os.path.abspath(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 256 << 20
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    for package in PACKAGES:
        log = os.path.join(directory, f"{package}-{size}.log")
        if not os.path.exists(log):
            make(log, package, size)
        config = os.path.join(directory, f"{package}.cfg")
        with open(config, "w") as cfg:
            cfg.write(f"BBS\n{log}\n{directory}/{package}.bbs\nlog-format = {package}\n")
        ours, floors, ratios = [], [], []
        for _ in range(rounds):
            ours.append(seconds([skerrow, "-q", config], directory))
            floors.append(seconds([floor, "--first-pass", log], directory))
            ratios.append(ours[-1] / floors[-1])
        print(f"{package:<11} skerrow {statistics.median(ours) * 1000:8.1f} ms   floor "
              f"{statistics.median(floors) * 1000:7.1f} ms   ratio {statistics.median(ratios):5.2f}"
              f" ({min(ratios):.2f} to {max(ratios):.2f}, {rounds} pairs)")


main()
