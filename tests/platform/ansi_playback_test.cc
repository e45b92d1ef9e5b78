/*
 * A drawn screen is rendered to ANSI text, played back into console calls, and collected in a grid
 * that is compared with the expected cells. A second test plays single colour sequences and looks
 * only at the attribute they leave.
 */
#include "platform/ansi_playback.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/renderer.h"
#include "console/screen.h"

namespace skerrow {
namespace {

// Applies the calls to a grid of its own, to compare with the model that was rendered.
class GridConsole final : public ConsoleCalls {
 public:
  void Clear() override {
    for (auto& line : cells) line.fill({U' ', 7});
    column = row = 1;
  }
  void MoveTo(int c, int r) override {
    column = c;
    row = r;
  }
  void SetAttribute(std::uint8_t a) override { attribute = a; }
  // Columns and rows count from 1, the array from 0. Nothing wraps: after column 80 the column is
  // 81, so a move must come before the next character.
  void Put(char32_t character) override {
    cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = {character,
                                                                                      attribute};
    ++column;
  }
  void Bell() override { ++bells; }

  struct Shown {
    char32_t character;
    std::uint8_t attribute;
    bool operator==(const Shown&) const = default;
  };
  // Cells start as zeros, not as blanks, so the check of the last cell passes only if playback
  // cleared the grid or wrote a blank there.
  std::array<std::array<Shown, 80>, 25> cells{};
  int column = 1;
  int row = 1;
  std::uint8_t attribute = 7;
  int bells = 0;
};

TEST(PlayAnsi, ShowsWhatTheRendererDrew) {
  Screen screen;
  screen.Clear();
  screen.SetColor(15);
  screen.Write("Title ");
  // 138 is 128 for blink plus colour 10.
  screen.SetColor(138);
  screen.MoveTo(18, 5);
  screen.Write("\xfe \xf9 Step");
  screen.SetColor(12);
  screen.MoveTo(1, 2);
  // The tab is drawn as a character of one cell, not as a jump, so it lands in column 3.
  screen.Write("\xc4\xc4\t");

  GridConsole console;
  // The bell added at the end must reach Bell without taking a cell or moving the cursor.
  PlayAnsi(RenderChanges(nullptr, screen) + "\a", console);
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(console.column, screen.cursor_column());
  EXPECT_EQ(console.row, screen.cursor_row());
  const GridConsole::Shown title{U'T', 15};
  const GridConsole::Shown marker{U'\u25a0', 10};  // blink dropped, colour kept
  const GridConsole::Shown rule{U'\u2500', 12};
  const GridConsole::Shown tab{U'\u25cb', 12};
  const GridConsole::Shown blank{U' ', 7};
  EXPECT_EQ(console.cells[0][0], title);
  EXPECT_EQ(console.cells[4][17], marker);
  EXPECT_EQ(console.cells[1][0], rule);
  EXPECT_EQ(console.cells[1][2], tab);
  EXPECT_EQ(console.cells[24][79], blank);
}

TEST(PlayAnsi, MapsAnsiColoursBackToDos) {
  struct Case {
    std::string sgr;
    int attribute;
  };
  // ANSI and DOS swap red and blue: 34 becomes 1 and 31 becomes 4. The 90s add 8, so 92 gives 10,
  // and background 44 adds 16, so 97 with 44 gives 15 + 16 = 0x1f.
  const Case cases[] = {{"\x1b[0m", 7},    {"\x1b[0;34m", 1},    {"\x1b[0;31m", 4},
                        {"\x1b[0;33m", 6}, {"\x1b[0;92;5m", 10}, {"\x1b[0;97;44m", 0x1f},
                        {"\x1b[m", 7}};
  for (const Case& c : cases) {
    GridConsole console;
    PlayAnsi(c.sgr, console);
    // The label drops the escape byte, so a failure message prints the sequence as text.
    EXPECT_EQ(console.attribute, c.attribute) << c.sgr.substr(1);
  }
}

}  // namespace
}  // namespace skerrow
