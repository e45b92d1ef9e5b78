/*
 * Checks the 80 by 25 screen model on its own, with no terminal behind it. The tests move the
 * cursor, set a colour or write bytes, then read the cells, cursor and attribute back. Positions
 * count from 1, and the cursor and attribute left by one call are the starting point of the next,
 * so the order of calls within a test matters.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console_doubles.h"

namespace skerrow {
namespace {

using testing::Text;

TEST(Screen, StartsBlankInTheTerminalsColoursWithTheCursorHome) {
  const Screen screen;
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.attribute(), 7);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(screen.At(80, 25), (Cell{' ', 7}));
}

TEST(Screen, TextColorTakesForegroundAndBlinkOnly) {
  struct Case {
    int c;
    int expected;
  };
  // From the start attribute 7; the background bits of c are never taken.
  const Case cases[] = {{15, 15}, {138, 138}, {0x70, 0}, {0xff, 0x8f}, {9, 9}, {128, 128}};
  // The expected values equal c & 0x8f: 0x70 leaves 0, and 0xff leaves 0x8f.
  for (const Case& c : cases) {
    Screen screen;
    screen.SetColor(c.c);
    EXPECT_EQ(screen.attribute(), c.expected) << "colour " << c.c;
  }
}

TEST(Screen, GotoxyIgnoresPositionsOffTheScreen) {
  Screen screen;
  // Starting in the far corner tells ignoring from clamping: {81, 5} clamped would give row 5,
  // while an ignored move stays on row 25.
  screen.MoveTo(80, 25);
  for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
    screen.MoveTo(column, row);
    EXPECT_EQ(screen.cursor_column(), 80) << column << "," << row;
    EXPECT_EQ(screen.cursor_row(), 25) << column << "," << row;
  }
  screen.MoveTo(1, 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(Screen, WriteTreatsBellBackspaceLineFeedAndReturnAsControls) {
  struct Case {
    std::string what;
    std::string bytes;
    std::string row1;
    std::string row2;
    int column;
    int row;
    int bells;
  };
  const std::vector<Case> cases = {
      {"plain", "abc", "abc", "", 4, 1, 0},
      {"bell moves nothing", "a\a\ab", "ab", "", 3, 1, 2},
      {"backspace", "ab\bc", "ac", "", 3, 1, 0},
      {"backspace stops at column 1", "\b\ba", "a", "", 2, 1, 0},
      {"line feed keeps the column", "ab\ncd", "ab", "  cd", 5, 2, 0},
      {"line feed then return", "ab\n\rcd", "ab", "cd", 3, 2, 0},
      {"tab is a glyph", "a\tb", "a\tb", "", 4, 1, 0},
      {"NUL and high bytes are glyphs", std::string("\0\xfe", 2), std::string("\0\xfe", 2), "", 3,
       1, 0},
  };
  for (const Case& c : cases) {
    Screen screen;
    // Write returns the number of bells in the text. In "ab\ncd" the line feed goes from column 3
    // of row 1 to column 3 of row 2, so cd follows two blanks and the cursor ends in column 5.
    EXPECT_EQ(screen.Write(c.bytes), c.bells) << c.what;
    // Padding to the full 80 columns makes the comparison also catch stray characters further
    // along the row.
    std::string row1 = c.row1 + std::string(80 - c.row1.size(), ' ');
    std::string row2 = c.row2 + std::string(80 - c.row2.size(), ' ');
    EXPECT_EQ(Text(screen, 1), row1) << c.what;
    EXPECT_EQ(Text(screen, 2), row2) << c.what;
    EXPECT_EQ(screen.cursor_column(), c.column) << c.what;
    EXPECT_EQ(screen.cursor_row(), c.row) << c.what;
  }
}

TEST(Screen, WrapsPastColumnEightyAndScrollsPastRowTwentyFive) {
  Screen screen;
  screen.MoveTo(79, 1);
  // x and y fill columns 79 and 80, and z goes on in column 1 of row 2.
  screen.Write("xyz");
  EXPECT_EQ(Text(screen, 1, 79), "xy");
  EXPECT_EQ(Text(screen, 2, 1, 1), "z");
  EXPECT_EQ(screen.cursor_column(), 2);

  screen.MoveTo(1, 25);
  screen.Write("last");
  // The colour changes before the line feed, since the row that scrolls in takes the attribute
  // current at that moment.
  screen.SetColor(12);
  screen.Write("\n\r");
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(Text(screen, 24, 1, 4), "last");
  EXPECT_EQ(Text(screen, 1, 1, 1), "z");         // row 2 moved up to row 1
  EXPECT_EQ(screen.At(1, 25), (Cell{' ', 12}));  // the new row is blank in the current colour

  screen.MoveTo(80, 25);
  screen.Write("!");
  // The wrap happens as soon as column 80 is filled, so the character just written to row 25 is
  // already on row 24.
  EXPECT_EQ(Text(screen, 24, 80, 80), "!");
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
}

TEST(Screen, ClearBlanksEveryCellInTheCurrentAttribute) {
  Screen screen;
  screen.Write("text");
  screen.SetColor(138);
  screen.Clear();
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 138}));
  EXPECT_EQ(screen.At(80, 25), (Cell{' ', 138}));
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 1);
}

}  // namespace
}  // namespace skerrow
