/*
 * Models a text screen in memory, where MoveTo refuses positions off the grid and Write wraps and
 * scrolls after each byte, so the cursor is on a real cell whenever a glyph is stored.
 */
#include "console/screen.h"

#include <algorithm>

namespace skerrow {

void Screen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  column_ = 1;
  row_ = 1;
}

void Screen::SetColor(int c) {
  // With attribute 0x17, SetColor(0x8E) keeps 0x10 and takes 0x8E, giving 0x9E.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 112) | (c & 143));
}

void Screen::MoveTo(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void Screen::ScrollUp() {
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

int Screen::Write(std::string_view bytes) {
  int bells = 0;
  for (const char byte : bytes) {
    switch (static_cast<std::uint8_t>(byte)) {
      case 7:
        ++bells;
        break;
      case 8:
        if (column_ > 1) --column_;
        break;
      case 10:
        ++row_;
        break;
      case 13:
        column_ = 1;
        break;
      default:
        cells_[Index(column_, row_)] = Cell{static_cast<std::uint8_t>(byte), attribute_};
        ++column_;
        break;
    }
    // The column is checked before the row: a glyph at 80, 25 wraps to row 26, which then scrolls.
    if (column_ > kColumns) {
      column_ = 1;
      ++row_;
    }
    if (row_ > kRows) {
      ScrollUp();
      row_ = kRows;
    }
  }
  return bells;
}

}  // namespace skerrow
