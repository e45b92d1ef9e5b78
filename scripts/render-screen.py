#!/usr/bin/python3
"""Renders an 80-column text screen as a PNG picture, in the standard PC text colours.

  render-screen.py terminal CAPTURE PNG [CURSOR_COLUMN CURSOR_ROW]
      CAPTURE is what `tmux capture-pane -p -e -N` printed; the cursor (1-based), when given,
      is drawn as an underline. Blinking cells are drawn steady.
  render-screen.py bulletin BULLETIN PNG
      BULLETIN is a bulletin file as skerrow writes it (code page 437, CR LF line ends); its
      @X colour codes are shown as colours and its paging codes (@MOREOFF@ ...) are left out,
      as the BBS shows it to a caller.

Needs Debian's python3-pil and fonts-dejavu-core.
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# The 16 PC text colours, by their DOS number.
DOS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
ANSI_TO_DOS = {30 + i: d for i, d in enumerate([0, 4, 2, 6, 1, 5, 3, 7])}
ANSI_TO_DOS.update({90 + i: 8 + d for i, d in enumerate([0, 4, 2, 6, 1, 5, 3, 7])})
LIGHT_GREY = 7
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
BLANK = (" ", LIGHT_GREY, 0)


def terminal_cells(capture):
    """Cells (glyph, foreground, background) from a tmux capture with SGR sequences."""
    rows = []
    for line in capture.split("\n")[:25]:
        row, colour, pos = [], LIGHT_GREY, 0
        for match in re.finditer(r"\x1b\[([0-9;]*)m", line):
            row += [(ch, colour, 0) for ch in line[pos:match.start()]]
            values = [int(v) if v else 0 for v in match.group(1).split(";")]
            i = 0
            while i < len(values):
                if values[i] in (0, 39):
                    colour = LIGHT_GREY
                elif values[i] in ANSI_TO_DOS:
                    colour = ANSI_TO_DOS[values[i]]
                elif values[i] == 38 and i + 2 < len(values) and values[i + 1] == 5:
                    colour = values[i + 2] % 16
                    i += 2
                i += 1
            pos = match.end()
        row += [(ch, colour, 0) for ch in line[pos:]]
        rows.append(row)
    return rows


def bulletin_cells(data):
    """Cells of a bulletin as a caller sees it: @Xbf sets background b and foreground f."""
    text = data.decode("cp437")
    for code in ("@MOREOFF@", "@MOREON@", "@CR@", "@MORE@"):
        text = text.replace(code, "")
    rows, column, colours = [[]], 0, (LIGHT_GREY, 0)
    i = 0
    while i < len(text):
        match = re.match(r"@X([0-9A-Fa-f])([0-9A-Fa-f])", text[i:])
        if match:
            colours = (int(match.group(2), 16), int(match.group(1), 16))
            i += 4
            continue
        ch = text[i]
        if ch == "\n":  # the terminal's LF: one row down, same column
            rows.append([BLANK] * column)
        elif ch == "\r":
            column = 0
        else:
            row = rows[-1]
            row += [BLANK] * (column + 1 - len(row))
            row[column] = (ch, colours[0], colours[1])
            column += 1
        i += 1
    return rows


def draw(rows, png, cursor=None):
    font = ImageFont.truetype(FONT, 18)
    width, height = 11, 22
    rows = [(r + [BLANK] * 80)[:80] for r in rows]
    image = Image.new("RGB", (80 * width + 16, len(rows) * height + 16), DOS[0])
    canvas = ImageDraw.Draw(image)
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            left, top = 8 + x * width, 8 + y * height
            if bg:
                canvas.rectangle([left, top, left + width - 1, top + height - 1], fill=DOS[bg])
            canvas.text((left, top), ch, font=font, fill=DOS[fg])
    if cursor:
        left, top = 8 + (cursor[0] - 1) * width, 8 + cursor[1] * height - 3
        canvas.rectangle([left, top, left + width - 1, top + 1], fill=DOS[LIGHT_GREY])
    image.save(png)


def main():
    mode, source, png = sys.argv[1:4]
    if mode == "terminal":
        rows = terminal_cells(open(source, encoding="utf-8").read())
        rows = (rows + [[]] * 25)[:25]
        cursor = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) == 6 else None
        draw(rows, png, cursor)
    else:
        draw(bulletin_cells(open(source, "rb").read()), png)


main()
