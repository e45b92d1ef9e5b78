/*
 * Walks the visible cells row by row and sends bytes only for those that differ between the two
 * screens. The terminal's position and colour are tracked along the way, so a run of neighbouring
 * changes in one colour costs little beyond its glyphs.
 */
#include "console/renderer.h"

#include <algorithm>
#include <cstdio>

#include "text/cp437.h"
#include "text/text_style.h"

namespace skerrow {
namespace {

std::string MoveCursor(int column, int row) {
  char bytes[16];
  std::snprintf(bytes, sizeof bytes, "\x1b[%d;%dH", row, column);
  return bytes;
}

}  // namespace

std::string RenderChanges(const Screen* shown, const Screen& now, int columns, int rows) {
  columns = std::clamp(columns, 1, Screen::kColumns);
  rows = std::clamp(rows, 1, Screen::kRows);
  std::string bytes;
  Screen blank;
  // Whatever was shown before is cleared in the terminal's own colours, as a blank model is.
  if (shown == nullptr) {
    bytes = TerminalSpelling(kOwnColours) + "\x1b[H\x1b[2J";
    shown = &blank;
  }
  // No cell has attribute -1 or column 0, so the first changed cell sends both its position and
  // its colour.
  int attribute = -1;
  int next_column = 0;
  int next_row = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = now.At(column, row);
      if (cell == shown->At(column, row)) continue;
      if (column != next_column || row != next_row) bytes += MoveCursor(column, row);
      if (cell.attribute != attribute) {
        attribute = cell.attribute;
        bytes += TerminalSpelling(TextStyle{cell.attribute});
      }
      bytes += GlyphAsUtf8(cell.glyph);
      // After column 80 this is 81, which no cell has, so nothing relies on the terminal's own
      // wrapping.
      next_column = column + 1;
      next_row = row;
    }
  }
  if (!bytes.empty() || now.cursor_column() != shown->cursor_column() ||
      now.cursor_row() != shown->cursor_row()) {
    bytes += MoveCursor(std::min(now.cursor_column(), columns), std::min(now.cursor_row(), rows));
  }
  return bytes;
}

}  // namespace skerrow
