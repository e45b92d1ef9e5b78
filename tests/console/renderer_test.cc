/*
 * Checks the terminal output for screen changes in two ways. Small cases compare the exact escape
 * sequences RenderChanges() returns for a first frame, a changed frame and a scrolled one. The
 * terminal-size case instead plays the output through PlayAnsi() into SmallTerminal, a model of
 * the receiving side, and compares cells and cursor. The last case checks how GlyphAsUtf8() turns
 * code page 437 bytes into UTF-8.
 */
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ansi_playback.h"
#include "text/cp437.h"

namespace skerrow {
namespace {

TEST(RenderChanges, FirstFrameClearsTheTerminalAndDrawsWhatIsNotBlank) {
  Screen screen;
  screen.Clear();
  screen.SetColor(15);
  screen.Write("Hi");
  EXPECT_EQ(RenderChanges(nullptr, screen), "\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;97mHi\x1b[1;3H");
}

TEST(RenderChanges, SendsOnlyChangedCellsAndTheCursor) {
  Screen before;
  before.Write("abc");
  Screen after = before;
  EXPECT_EQ(RenderChanges(&before, after), "");

  after.MoveTo(2, 1);
  EXPECT_EQ(RenderChanges(&before, after), "\x1b[1;2H");

  // 138 is 128 + 10: the blink bit gives the 5 and bright green the 92.
  after.SetColor(138);
  after.Write("\xfe");
  EXPECT_EQ(RenderChanges(&before, after), "\x1b[1;2H\x1b[0;92;5m\xe2\x96\xa0\x1b[1;3H");

  Screen two_places = before;
  two_places.MoveTo(1, 5);
  two_places.Write("x");
  // The tab is stored as a cell with glyph 9, shown as U+25CB. Filling column 80 of row 24 wraps
  // the model's cursor to column 1 of row 25, hence the final move.
  two_places.MoveTo(80, 24);
  two_places.Write("\t");
  EXPECT_EQ(RenderChanges(&before, two_places),
            "\x1b[5;1H\x1b[0mx\x1b[24;80H\xe2\x97\x8b\x1b[25;1H");
}

TEST(RenderChanges, AfterAScrollTheTerminalShowsTheModelsRows) {
  Screen before;
  before.MoveTo(1, 2);
  before.Write("row two");
  Screen after = before;
  // A line feed on the bottom row scrolls the model up by one and leaves the cursor on row 25.
  after.MoveTo(1, 25);
  after.Write("\n");
  // Row 2 moved to row 1 and row 2 is blank again; the blank between the words stays as it is.
  EXPECT_EQ(RenderChanges(&before, after),
            "\x1b[1;1H\x1b[0mrow\x1b[1;5Htwo\x1b[2;1H   \x1b[2;5H   \x1b[25;1H");
}

// A terminal of a given size that records each character where it lands and counts every one
// that would not fit, as a real one would wrap or scroll it.
class SmallTerminal final : public ConsoleCalls {
 public:
  SmallTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells(static_cast<std::size_t>(columns * rows), U' ') {}
  void Clear() override { MoveTo(1, 1); }
  void MoveTo(int column, int row) override {
    // An address beyond the edge lands on the last column or row, so output meant for a cell out
    // there overwrites an edge cell and shows up in the cell comparison even where `outside` stays
    // 0.
    column_ = std::min(column, columns_);
    row_ = std::min(row, rows_);
  }
  void SetAttribute(std::uint8_t) override {}
  void Put(char32_t character) override {
    // After a character in the last column `column_` is one past the edge. On 40 columns the 40th
    // character leaves 41, and a 41st without a move is counted and dropped, which also keeps the
    // index below inside its row.
    if (column_ > columns_) {
      ++outside;
      return;
    }
    cells[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = character;
    ++column_;
  }
  void Bell() override {}
  char32_t At(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }

  int outside = 0;

 private:
  int columns_;
  int rows_;
  int column_ = 1;
  int row_ = 1;
  std::vector<char32_t> cells;
};

TEST(RenderChanges, SmallTerminalShowsTheTopLeftCellsExactlyAndNothingElse) {
  Screen full;
  full.Clear();
  for (int row = 1; row <= Screen::kRows; ++row) {
    full.MoveTo(1, row);
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // The bottom-right cell stays blank: a write in column 80 wraps to the next row, and row 25
      // has none after it.
      if (row < Screen::kRows || column < Screen::kColumns) {
        // Neighbours along a row or a column get different letters, so output shifted by one cell
        // is noticed: row 1 starts with 'C', 'D' and row 2 with 'D', 'E'.
        full.Write(std::string(1, static_cast<char>('A' + (row + column) % 26)));
      }
    }
  }
  full.MoveTo(71, 22);
  Screen changed = full;
  changed.MoveTo(5, 5);
  changed.Write("*");
  // Column 60 of row 20 is the last cell of the 60x20 terminal, outside the 40x10 one and well
  // inside 80x25.
  changed.MoveTo(60, 20);
  changed.Write("*");
  changed.MoveTo(71, 22);
  for (const auto& [columns, rows] : {std::pair{40, 10}, {60, 20}, {80, 25}, {1, 1}}) {
    SmallTerminal terminal(columns, rows);
    PlayAnsi(RenderChanges(nullptr, full, columns, rows), terminal);
    PlayAnsi(RenderChanges(&full, changed, columns, rows), terminal);
    EXPECT_EQ(terminal.outside, 0) << columns << "x" << rows;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const char32_t expected = changed.At(column, row).glyph;
        ASSERT_EQ(terminal.At(column, row), expected)
            << column << "," << row << " of a " << columns << "x" << rows << " terminal";
      }
    }
    // The model's cursor at 71,22 lies off the smaller terminals and is held at their edge: 40,10
    // on the 40x10 one.
    EXPECT_EQ(terminal.cursor_column(), std::min(71, columns));
    EXPECT_EQ(terminal.cursor_row(), std::min(22, rows));
  }
}

TEST(GlyphAsUtf8, ShowsCodePage437) {
  struct Case {
    int code;
    std::string utf8;
  };
  const Case cases[] = {
      {0, " "},
      {1, "\xe2\x98\xba"},
      {9, "\xe2\x97\x8b"},
      {10, "\xe2\x97\x99"},
      {13, "\xe2\x99\xaa"},
      {27, "\xe2\x86\x90"},
      {'A', "A"},
      {127, "\xe2\x8c\x82"},
      {128, "\xc3\x87"},
      {196, "\xe2\x94\x80"},
      {240, "\xe2\x89\xa1"},
      {247, "\xe2\x89\x88"},
      {249, "\xe2\x88\x99"},
      {254, "\xe2\x96\xa0"},
      {255, "\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphAsUtf8(static_cast<std::uint8_t>(c.code)), c.utf8) << "code " << c.code;
  }
  for (int code = 1; code < 256; ++code) {
    const std::string_view glyph = GlyphAsUtf8(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(glyph.empty()) << code;
    // The explicit length 7 is needed because the list begins with a NUL, which would otherwise
    // end it at once.
    EXPECT_EQ(glyph.find_first_of(std::string_view("\0\x1b\n\r\a\b\t", 7)), std::string::npos)
        << "code " << code << " must not reach the terminal as a control";
  }
}

}  // namespace
}  // namespace skerrow
