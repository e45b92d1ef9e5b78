#!/usr/bin/python3
"""Times skerrow on a large log of each BBS package it reads, against the read + first-pass
floor (skerrow_read_floor --first-pass) on the same file, in alternation, pinned to one core.

Usage: package_logs.py SKERROW DIRECTORY [BYTES] [ROUNDS]
Makes two logs of each package once in DIRECTORY from a seeded generator, with varied names:
"realistic", calls that read messages and download (3 to 12 lines of it) of which one in eight
uploads one or two files, and "dense", calls of nothing but 0 to 4 uploads, a fifth of them
failed. Prints for each the medians of skerrow and of the floor and their ratio paired round
by round, with its range; and the line floor (skerrow_line_floor: every line handed out and
its first byte looked at, what a reader that reads every line must do) against the same floor.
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


class Shape:
    """What a call does besides logging on and off: its uploads and its other lines."""

    def __init__(self, name, rng):
        self.name, self.rng = name, rng

    def uploads(self):
        if self.name == "dense":
            return self.rng.randint(0, 4)
        return self.rng.randint(1, 2) if self.rng.random() < 1 / 8 else 0

    def activities(self):
        return 0 if self.name == "dense" else self.rng.randint(3, 12)

    def failed(self):
        return self.rng.random() < 0.2


AREAS = ["General", "Local Chatter", "FidoNet Sysops", "Games", "Programming"]


def file_name(rng):
    stem = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
    return f"{stem} {rng.randint(1, 999)}.{rng.choice(['ZIP', 'zip', 'ARC', 'LZH'])}"


def synchronet(rng, call, shape):
    lines = [f"@  07:{call % 60:02d}p  Wed Dec 30 2026            Node   1",
             f"++ ({call % 9999:04d})  {rng.choice(NAMES):<25}  Logon 1202 - 1"]
    for _ in range(shape.activities()):
        lines.append(rng.choice([f"R  read {rng.randint(1, 60)} messages on {rng.choice(AREAS)}",
                                 f"D- downloaded {file_name(rng)} (1 bytes) from Main Files",
                                 "X  Running external program: Legend of the Red Dragon"]))
    for _ in range(shape.uploads()):
        if shape.failed():
            lines.append(f"U! attempted to upload {file_name(rng)} to Main Uploads (Not received)")
        else:
            lines.append(f"U+ uploaded {file_name(rng)} ({rng.randint(1, 10**6)} bytes) to Main Uploads")
        lines.append(f"D- downloaded GAME{rng.randint(1, 99)}.ZIP (1 bytes) from Main Files")
    lines.append("@- 07:18p  T: 14   R: 12   P:  0   E:  0   F:  0   U:222K 2   D:  5K 1")
    return "\r\n".join(lines) + "\r\n\r\n"


def mystic(rng, call, shape):
    stamp = f"Dec {1 + call % 28:02d} 2026 {call % 24:02d}:{call % 60:02d}"
    lines = ["-" * 40, f"{stamp} Connect from 192.0.2.11 (host.example.net)",
             f"{stamp} {rng.choice(NAMES)} logged in"]
    for _ in range(shape.activities()):
        lines.append(rng.choice([f"{stamp} Reading messages in {rng.choice(AREAS)}",
                                 f"{stamp} Downloaded: {file_name(rng)}",
                                 f"{stamp} Executed door: Legend of the Red Dragon"]))
    for _ in range(shape.uploads()):
        verb = "Failed Upload" if shape.failed() else "Uploaded"
        lines.append(f"{stamp} {verb}: {file_name(rng)} to Main Uploads")
    lines.append(f"{stamp} User logged off")
    return "\n".join(lines) + "\n"


def wwiv(rng, call, shape):
    lines = ["", f"{call}: {rng.choice(NAMES)} #{call % 500} 19:04:00 12/30/2026   Telnet - 1 (1)",
             "", "   Remote IP: 192.0.2.11"]
    for _ in range(shape.activities()):
        lines.append(rng.choice([f"   Read {rng.randint(1, 60)} messages on {rng.choice(AREAS)}",
                                 f"   - 'F{rng.randint(1, 9999999)}.ZIP' downloaded (1200 cps)",
                                 "   @ Ran Legend of the Red Dragon"]))
    for _ in range(shape.uploads()):
        name = f"F{rng.randint(1, 9999999)}.ZIP"
        if shape.failed():
            lines.append(f"**  {name} failed T2U qualifications")
        else:
            lines.append(f"   + '{name}' uploaded on Main Uploads ({rng.randint(1, 9999)} cps)")
    lines += ["", "  Logged Off At 19:18:00", "Read: 7   Time on: 14 minutes."]
    return "\r\n".join(lines) + "\r\n\n"


def renegade(rng, call, shape):
    lines = [" ^9* ^5Logon Node ^41^5 [ ^47:04 PM Wed Dec 30 2026^5 ] (^438400 ^5Baud^5)^0",
             f"^0Call # ^1{call}^5 | ^0User: ^1{rng.choice(NAMES)}^5 | ^0User Call # ^11^0 (Today)"]
    for _ in range(shape.activities()):
        lines.append(rng.choice([f"^1  ^1Read messages in ^3{rng.choice(AREAS)}^0",
                                 f"^1  ^1Downloaded \"^1F{rng.randint(1, 9999999)}.ZIP^1\"^0",
                                 "^1  ^1Opened door ^3Legend of the Red Dragon^0"]))
    for _ in range(shape.uploads()):
        name = f"F{rng.randint(1, 9999999)}.ZIP"
        if shape.failed():
            lines.append(f"^1  ^1Error uploading {name} - file deleted^0")
        else:
            lines.append(f"^1  ^1Uploaded: \"^1{name}^1\" on ^1^3Main ^5Uploads^0")
    lines.append(" ^8* ^5Logoff Node ^41^5 [ ^47:18 PM Wed Dec 30 2026^5 ]^0")
    return "\r\n".join(lines) + "\r\n"


def icyboard(rng, call, shape):
    lines = []
    for _ in range(shape.uploads() + shape.activities()):
        direction = "D" if rng.random() < (0.3 if shape.name == "dense" else 0.9) else "U"
        lines.append(f"({direction}),{rng.choice(NAMES).upper()},12-30-2026,19:10,"
                     f"{file_name(rng)},Z,0,{rng.randint(1, 9999)}")
    return "".join(line + "\r\n" for line in lines)


def enigma(rng, call, shape):
    user = rng.choice(NAMES)
    head = (f'{{"name":"ENiGMA\u00bd","hostname":"bbs","pid":4242,"nodeId":1,'
            f'"sessionId":"a3f0c9d2-{call:08d}","username":"{user}"')
    lines = [head + f',"level":30,"msg":"User \\"{user}\\" successfully logged in",'
             '"time":"2026-12-31T00:04:00.000Z","v":0}']
    for _ in range(shape.activities()):
        menu = rng.choice(["messageArea", "fileBaseDownload", "doorLord", "mainMenu"])
        lines.append(head + f',"level":30,"menuName":"{menu}","msg":"Changing menu",'
                     '"time":"2026-12-31T00:06:00.000Z","v":0}')
    for _ in range(shape.uploads()):
        level, msg = (40, "File upload error encountered") if shape.failed() else (
            20, f"Moved upload to area {{ path: '/home/enigma/file_base/uploads/{file_name(rng)}' }}")
        lines.append(head + f',"level":{level},"msg":"{msg}","time":"2026-12-31T00:10:00.000Z","v":0}}')
    return "".join(line + "\n" for line in lines)


PACKAGES = {"synchronet": synchronet, "mystic": mystic, "wwiv": wwiv, "renegade": renegade,
            "icyboard": icyboard, "enigma": enigma}


def make(path, package, shape, size):
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8", newline="") as log:
        written, call = 0, 0
        while written < size:
            text = PACKAGES[package](rng, call, Shape(shape, rng))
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
    line_floor = os.path.join(os.path.dirname(skerrow), "skerrow_line_floor")
    directory = os.path.abspath(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 256 << 20
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    for package, shape in [(p, s) for s in ["realistic", "dense"] for p in PACKAGES]:
        log = os.path.join(directory, f"{package}-{shape}-{size}.log")
        if not os.path.exists(log):
            make(log, package, shape, size)
        config = os.path.join(directory, f"{package}.cfg")
        with open(config, "w") as cfg:
            cfg.write(f"BBS\n{log}\n{directory}/{package}.bbs\nlog-format = {package}\n")
        ours, floors, ratios, line_ratios = [], [], [], []
        seconds(["cat", log], directory)  # the page cache warm, as the log before cooled it
        for _ in range(rounds):
            ours.append(seconds([skerrow, "-q", config], directory))
            floors.append(seconds([floor, "--first-pass", log], directory))
            ratios.append(ours[-1] / floors[-1])
            line_ratios.append(seconds([line_floor, log], directory) / floors[-1])
        print(f"{package + ' ' + shape:<21} skerrow {statistics.median(ours) * 1000:8.1f} ms   floor "
              f"{statistics.median(floors) * 1000:7.1f} ms   ratio {statistics.median(ratios):5.2f}"
              f" ({min(ratios):.2f} to {max(ratios):.2f}, {rounds} pairs)   lines alone"
              f" {statistics.median(line_ratios):5.2f}")


main()
