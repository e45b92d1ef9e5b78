// The 80 x 25 text screen as the program sees it: cells, cursor and current attribute.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace skerrow {

/// One cell: a code page 437 character and its attribute (bits 0-3 foreground, 4-6
/// background, 7 blink).
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

/// The screen model. Positions are 1-based (column, row).
class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  /// The terminal's own colours, as the start attribute.
  static constexpr std::uint8_t kStartAttribute = 7;

  /// Every cell blank in the current attribute; the cursor at 1, 1.
  void Clear();
  /// New attribute: (attribute AND 112) OR (c AND 143): foreground and blink from `c`,
  /// background kept.
  void SetColor(int c);
  /// Moves the cursor; a position off the screen changes nothing.
  void MoveTo(int column, int row);
  /// Writes `bytes` at the cursor: BEL rings (counted, nothing moves), BS goes one column
  /// left, LF one row down, CR to column 1; every other byte is a glyph. Past column 80 the
  /// cursor wraps to the next row; below row 25 the screen scrolls up. Returns the BEL count.
  int Write(std::string_view bytes);

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  std::uint8_t attribute() const { return attribute_; }

  bool operator==(const Screen&) const = default;

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void ScrollUp();

  std::array<Cell, kColumns * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attribute_ = kStartAttribute;
};

}  // namespace skerrow
