#!/usr/bin/python3
"""Writes an odd callers log of about BYTES bytes: a shape that could slow a scan down.

Usage: make_shape.py SHAPE BYTES OUT
Shapes: stars (one caller record that never ends: "* * * ..."), no-end-word (caller lines
without a word starting with 'l'), uploade ("Uploade Uploade ..."), no-blanks
("UUUU***UploadedUploaded" repeated), carriage-returns (runs of CRs), dense-callers (every line
a caller record), dense-uploads (every line an upload record), crs-in-words (caller and upload
lines with a CR inside a name), nuls-in-names (caller lines with a NUL inside a name),
long-names (caller lines with names of 80 words), long-words (caller lines with a name word of
70 characters), crs-in-tokens (upload lines with a CR inside "Uploaded"), far-colons (upload lines
whose ':' stands 70 bytes on), random (random bytes, which end at their first Ctrl-Z),
random-no-ctrl-z (random bytes without a Ctrl-Z, read to the end), names-never-end (upload
records whose file name runs on for 40 KB without a '.'), markers-never-come (upload tokens
followed by 1 MB without a 'b' or a ':'), tiny-callers (a caller record every 26 bytes),
cr-runs-in-records (runs of CRs inside names and file names), callers-never-end (caller
records whose name runs on for 1 MB without an end word).
Varied shapes, from a seeded generator, so that no path that only a repeated line makes fast
hides: mixed-dense (a caller record of 1 to 3 name words, then 0 to 4 uploads, 15 % of them
failed), varied-long-names (caller names of 3 to 12 words of 10 to 40 characters), random-cr-runs
(realistic records with runs of 1 to 40 CRs at random places, inside tokens and names too),
near-misses (a caller record, lines whose words are half of them "Uploade", "UPLOADED",
"Uploadxd", "rated***" or a word with a '*' inside, and an upload).
"""
import random
import sys

UNITS = {
    "stars": b"* ",
    "no-end-word": b"*** Caller: Ada Brightwater Ned Cole at 10:00\r\n",
    "uploade": b"Uploade ",
    "no-blanks": b"UUUU***UploadedUploaded",
    "carriage-returns": b"\r" * 63 + b"\n",
    "dense-callers": b"*** Caller: Ada Brightwater logged on 19:04:12 12/21/26\r\n",
    "dense-uploads": b"Uploaded file: GAME.ZIP, 1234 bytes\r\n",
    "crs-in-words": b"*** Caller: Ada Bright\rwater logged on 19:04:12 12/21/26\r\n"
    b"Uploaded file: GA\rME.ZIP, 1234 bytes\r\n",
    "nuls-in-names": b"*** Caller: Ada Bright\0water logged on 19:04:12 12/21/26\r\n",
    "long-names": b"*** Caller: " + b"Ada Brightwater " * 40 + b"logged on 19:04:12 12/21/26\r\n",
    "long-words": b"*** Caller: " + b"A" * 70 + b" logged on 19:04:12 12/21/26\r\n",
    "crs-in-tokens": b"Up\rloaded file: GAME.ZIP, 1234 bytes\r\n",
    "far-colons": b"Uploaded a file of the archive section with a long description here: GAME.ZIP, "
    b"1234 bytes\r\n",
    "names-never-end": b"Uploaded file: " + b"NAMEWITHOUTDOT" * 3000 + b". x\r\n",
    "markers-never-come": b"Uploaded " + b"Upload the next XYZ file now " * 36000 + b": A.ZIP \r\n",
    "tiny-callers": b"* x Ada logged o 1 1/2/3\r\n",
    "cr-runs-in-records": b"*** Caller: Ada Bri\r\r\r\r\rghtwater logged on 19:04:12 12/21/26\r\n"
    b"Uploaded file: GA\r\r\r\r\r\rME.ZIP, 1234 bytes\r\n",
    "callers-never-end": b"*** Caller: " + b"Ada Brightwater Nell Cole Pia Hale " * 30000
    + b"logged on 19:04:12 12/21/26\r\n",
}


LETTERS = "abcdefghijklmnopqrstuvwxyz"
FILES = ["GAME.ZIP", "DOOM2WAD.ZIP", "QEDIT42.ZIP", "ANSIART.LZH", "NODELIST.ARC", "TETRIS.ZIP"]


def word(rng, shortest, longest):
    text = "".join(rng.choice(LETTERS) for _ in range(rng.randint(shortest, longest)))
    return text.capitalize()


def caller(rng, words):
    name = " ".join(word(rng, 2, 9) for _ in range(words))
    return f"*** Caller: {name} logged on 19:{rng.randint(0, 59):02d}:12 12/{rng.randint(1, 28):02d}/26\r\n"


def upload(rng, failed):
    file = rng.choice(FILES)
    if failed:
        return f"    Uploaded (bad CRC): {file}, 0 bytes\r\n"
    return f"    Uploaded file: {file}, {rng.randint(1, 900000)} bytes\r\n"


def mixed_dense(rng):
    text = caller(rng, rng.randint(1, 3))
    for _ in range(rng.randint(0, 4)):
        text += upload(rng, rng.random() < 0.15)
    return text


def varied_long_names(rng):
    name = " ".join(word(rng, 10, 40) for _ in range(rng.randint(3, 12)))
    return f"*** Caller: {name} logged on 19:04:12 12/21/26\r\n" + upload(rng, False)


def random_cr_runs(rng):
    text = mixed_dense(rng) + "    Read 12 messages in General\r\n"
    pieces = list(text)
    for _ in range(rng.randint(0, 3)):
        at = rng.randrange(len(pieces))
        pieces.insert(at, "\r" * rng.randint(1, 40))
    return "".join(pieces)


NEAR_MISSES = ["Uploade", "UPLOADED", "Uploadxd", "rated***"]


def near_misses(rng):
    text = caller(rng, rng.randint(1, 3))
    for _ in range(rng.randint(1, 4)):
        words = []
        for _ in range(rng.randint(4, 12)):
            if rng.random() < 0.5:
                words.append(rng.choice(NEAR_MISSES + ["wo*rd", "ab*" + word(rng, 2, 6)]))
            else:
                words.append(word(rng, 2, 9))
        text += "    " + " ".join(words) + "\r\n"
    return text + upload(rng, rng.random() < 0.15)


VARIED = {"mixed-dense": mixed_dense, "varied-long-names": varied_long_names,
          "random-cr-runs": random_cr_runs, "near-misses": near_misses}


def main():
    shape, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(out, "wb") as log:
        if shape == "random":
            log.write(random.Random(1).randbytes(size))
        elif shape == "random-no-ctrl-z":
            log.write(random.Random(1).randbytes(size).replace(b"\x1a", b"\x1b"))
        elif shape in VARIED:
            rng = random.Random(1)
            written = 0
            while written < size:
                piece = VARIED[shape](rng).encode("latin-1")
                log.write(piece)
                written += len(piece)
        else:
            unit = UNITS[shape]
            log.write(unit * max(1, size // len(unit)))


main()
