#!/usr/bin/python3
"""Renders a terminal capture (tmux capture-pane -p -e -N) as a PNG picture.

Usage: render-terminal.py CAPTURE PNG [CURSOR_COLUMN CURSOR_ROW]
Blinking cells are drawn steady; the cursor, when given (1-based), as an underline.
Needs Debian's python3-pil and fonts-dejavu-core.
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

PALETTE = {  # the standard PC text colours, by ANSI number
    30: (0, 0, 0), 31: (170, 0, 0), 32: (0, 170, 0), 33: (170, 85, 0),
    34: (0, 0, 170), 35: (170, 0, 170), 36: (0, 170, 170), 37: (170, 170, 170),
    90: (85, 85, 85), 91: (255, 85, 85), 92: (85, 255, 85), 93: (255, 255, 85),
    94: (85, 85, 255), 95: (255, 85, 255), 96: (85, 255, 255), 97: (255, 255, 255),
}
DEFAULT = 37
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(capture):
    rows = []
    for line in capture.split("\n")[:25]:
        row, colour, pos = [], DEFAULT, 0
        for match in SGR.finditer(line):
            row += [(ch, colour) for ch in line[pos:match.start()]]
            values = [int(v) if v else 0 for v in match.group(1).split(";")]
            i = 0
            while i < len(values):
                v = values[i]
                if v in (0, 39):
                    colour = DEFAULT
                elif v in PALETTE:
                    colour = v
                elif v == 38 and i + 2 < len(values) and values[i + 1] == 5:
                    n = values[i + 2]
                    colour = 30 + n if n < 8 else 90 + n - 8
                    i += 2
                i += 1
            pos = match.end()
        row += [(ch, colour) for ch in line[pos:]]
        rows.append((row + [(" ", DEFAULT)] * 80)[:80])
    return rows + [[(" ", DEFAULT)] * 80] * (25 - len(rows))


def main():
    capture = open(sys.argv[1], encoding="utf-8").read()
    font = ImageFont.truetype(FONT, 18)
    width, height = 11, 22
    image = Image.new("RGB", (80 * width + 16, 25 * height + 16), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(cells(capture)):
        for x, (ch, colour) in enumerate(row):
            draw.text((8 + x * width, 8 + y * height), ch, font=font, fill=PALETTE[colour])
    if len(sys.argv) == 5:
        x, y = int(sys.argv[3]) - 1, int(sys.argv[4]) - 1
        left, top = 8 + x * width, 8 + (y + 1) * height - 3
        draw.rectangle([left, top, left + width - 1, top + 1], fill=PALETTE[DEFAULT])
    image.save(sys.argv[2])


main()
