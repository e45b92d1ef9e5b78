/*
 * Runs the progress screen's drawing functions on a console with recording devices and reads back
 * the cells, the cursor, the sounds and the messages. Most tests first draw rows 1 and 2 through
 * one helper and then call the box and marker functions in the order of a run. Because the screen
 * keeps what earlier calls wrote, the tests also check what a later step leaves standing.
 */
#include "console/progress_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_doubles.h"

namespace skerrow {
namespace {

using testing::TestConsole;
using testing::Text;

// 35 bytes fill columns 18 to 52, the width of the box.
const std::string kRule(35, '\xc4');

// The colours of columns `first` to `last` of `row`, when they are all `attribute`.
::testing::AssertionResult Coloured(const Screen& screen, int row, int first, int last,
                                    int attribute) {
  for (int column = first; column <= last; ++column) {
    // Stops at the first cell that differs and names it. int{} makes the attribute print as a
    // number, since a byte would print as a character.
    if (screen.At(column, row).attribute != attribute) {
      return ::testing::AssertionFailure()
             << "cell " << column << "," << row << " has attribute "
             << int{screen.At(column, row).attribute} << ", not " << attribute;
    }
  }
  return ::testing::AssertionSuccess();
}

// Leaves the cursor on row 4 when the path fits on row 2, and on row 5 when it runs over into row
// 3.
void RunUpToTheBox(TestConsole& t, const char* name, const char* path) {
  ShowBanner(t.console, name);
  ShowDisplayFile(t.console, path);
}

TEST(ProgressScreen, MissingArgumentShowsRowOneAndSoundsTwoTones) {
  TestConsole t;
  // Text left on row 5 beforehand shows that the message clears the whole screen, not just its own
  // row.
  t.console.gotoxy(5, 5);
  t.console.cprintf("old text");
  ShowMissingArgument(t.console);
  EXPECT_EQ(Text(t.screen(), 1, 1, 50), "\xf7\xfe You didn't specify a config file! See the docs!");
  EXPECT_TRUE(Coloured(t.screen(), 1, 1, 50, 7));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Text(t.screen(), row), std::string(80, ' '));
  EXPECT_EQ(t.screen().cursor_column(), 1);
  EXPECT_EQ(t.screen().cursor_row(), 2);
  // The order matters: each tone lasts for the delay after it, and without the closing "nosound"
  // the second would go on.
  EXPECT_EQ(t.speaker.calls, (std::vector<std::string>{"sound 2000", "delay 300", "sound 1200",
                                                       "delay 300", "nosound"}));
  // The message passed on lacks the two glyphs and the blank that precede it on the screen.
  EXPECT_EQ(t.display.messages,
            std::vector<std::string>{"You didn't specify a config file! See the docs!"});
  EXPECT_EQ(t.display.kinds, std::vector<MessageKind>{MessageKind::kError});
}

TEST(ProgressScreen, CompleteRunEndsWithTheScreenOfItsTable) {
  TestConsole t;
  RunUpToTheBox(t, "Driftwood", "C:\\BBS\\UPLOADS.BBS");
  DrawProgressBox(t.console);
  MarkScanRunning(t.console);
  MarkBulletinRunning(t.console);
  MarkCleaningUp(t.console);
  const Screen& s = t.screen();

  const std::string title = "Vantrel Software's Skerrow... ";
  EXPECT_EQ(Text(s, 1, 1, 30), title);
  EXPECT_TRUE(Coloured(s, 1, 1, 30, 15));
  const std::string row1 = Text(s, 1);
  // The index of the last character that is not a blank, plus 1, is its 1-based column. The credit
  // line's wording is left open: only its colour and where it ends are checked.
  const std::size_t credit_end = row1.find_last_not_of(' ') + 1;
  EXPECT_GT(credit_end, 31u);
  EXPECT_LE(credit_end, 79u) << "title and credit line take at most 79 columns";
  EXPECT_TRUE(Coloured(s, 1, 31, static_cast<int>(credit_end), 9));

  // The name is followed by nine blanks, not padded to a fixed width: 5 + 9 + 9 + 14 = 37 columns
  // come before the path, whose 18 bytes take columns 38 to 55. A name of another length moves
  // everything after it.
  EXPECT_EQ(Text(s, 2, 1, 55), "BBS: Driftwood         Display File: C:\\BBS\\UPLOADS.BBS");
  EXPECT_TRUE(Coloured(s, 2, 1, 5, 14));
  EXPECT_TRUE(Coloured(s, 2, 6, 23, 12));
  EXPECT_TRUE(Coloured(s, 2, 24, 37, 14));
  EXPECT_TRUE(Coloured(s, 2, 38, 55, 12));
  EXPECT_EQ(Text(s, 3), std::string(80, ' '));

  EXPECT_EQ(Text(s, 4, 18, 52), kRule);
  EXPECT_TRUE(Coloured(s, 4, 18, 52, 7));
  EXPECT_EQ(Text(s, 5, 18, 42), "\xfe \xf9 Reading from Log File");
  EXPECT_EQ(Text(s, 6, 18, 47), "\xfe \xf9 Constructing Bulletin File");
  EXPECT_EQ(Text(s, 7, 18, 32), "\xfe \xf9 Cleaning Up");
  EXPECT_TRUE(Coloured(s, 5, 18, 42, 13));
  EXPECT_TRUE(Coloured(s, 6, 18, 47, 13));
  // The last marker ends in 10 while its text keeps 13; the two markers above are back to 13 by
  // now.
  EXPECT_TRUE(Coloured(s, 7, 18, 18, 10));
  EXPECT_TRUE(Coloured(s, 7, 19, 32, 13));
  EXPECT_EQ(Text(s, 8, 18, 52), kRule);
  EXPECT_TRUE(Coloured(s, 8, 18, 52, 7));
  EXPECT_EQ(Text(s, 10), std::string(80, ' '));
  // 138 is 128 + 10, a blinking 10. This blank stays on the screen after the run, and the cursor
  // waits just right of it, in column 71, while a step is running.
  EXPECT_EQ(s.At(70, 22), (Cell{' ', 138}));

  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.cursor_row(), 10);
  EXPECT_EQ(s.attribute(), 10);
  // A run without trouble passes on no message and rings no bell from these functions.
  EXPECT_TRUE(t.display.messages.empty());
  EXPECT_EQ(t.display.bells, 0);
}

TEST(ProgressScreen, MarkersFollowTheRun) {
  struct Step {
    const char* after;
    void (*operation)(Console&);
    int markers[3];
    int column;
    int row;
  };
  // Each row gives the state after all the steps before it as well, since they share one console,
  // so the rows can't be reordered. A running step's marker blinks (138), and the next step must
  // set it back to 13 as it starts its own.
  const Step steps[] = {
      {"DrawProgressBox", DrawProgressBox, {13, 13, 13}, 1, 9},
      {"MarkScanRunning", MarkScanRunning, {138, 13, 13}, 71, 22},
      {"MarkBulletinRunning", MarkBulletinRunning, {13, 138, 13}, 71, 22},
      {"MarkCleaningUp", MarkCleaningUp, {13, 13, 10}, 1, 10},
  };
  TestConsole t;
  RunUpToTheBox(t, "BBS", "OUT");
  for (const Step& step : steps) {
    step.operation(t.console);
    for (int marker = 0; marker < 3; ++marker) {
      // The three markers stand in column 18 of rows 5 to 7; only their colour may change, never
      // the glyph.
      EXPECT_EQ(t.screen().At(18, 5 + marker).glyph, 254) << step.after;
      EXPECT_EQ(t.screen().At(18, 5 + marker).attribute, step.markers[marker])
          << "step " << marker + 1 << " after " << step.after;
    }
    EXPECT_EQ(t.screen().cursor_column(), step.column) << step.after;
    EXPECT_EQ(t.screen().cursor_row(), step.row) << step.after;
  }
}

TEST(ProgressScreen, EmptyNameAndTabInTheName) {
  TestConsole empty;
  RunUpToTheBox(empty, "", "OUT");
  // With no name the nine blanks remain, so the row is 5 + 0 + 9 + 14 + 3 = 31 columns long.
  EXPECT_EQ(Text(empty.screen(), 2, 1, 31), "BBS:          Display File: OUT");
  EXPECT_EQ(empty.screen().cursor_row(), 4);

  TestConsole tab;
  RunUpToTheBox(tab, "A\tB", "OUT");
  // A tab takes one cell as a plain byte and is not widened to a tab stop: "A", tab and "B" fill
  // columns 6 to 8.
  EXPECT_EQ(Text(tab.screen(), 2, 1, 8), "BBS: A\tB");
}

TEST(ProgressScreen, LongRowTwoWrapsAndTheMissingLogMessageWritesOverRowThree) {
  TestConsole t;
  const std::string name(30, 'N');
  const std::string path = "C:\\BBS\\DISPLAY\\" + std::string(20, 'P') + ".BBS";
  RunUpToTheBox(t, name.c_str(), path.c_str());
  // 5 + 30 + 9 + 14 = 58 columns before the path; the path's 39 run on into row 3.
  EXPECT_EQ(Text(t.screen(), 2, 59), path.substr(0, 22));
  // 22 of the path's 39 bytes fill columns 59 to 80 of row 2, and the other 17 start row 3.
  EXPECT_EQ(Text(t.screen(), 3, 1, 17), path.substr(22));
  EXPECT_EQ(t.screen().cursor_column(), 1);
  EXPECT_EQ(t.screen().cursor_row(), 5);

  ShowMissingLog(t.console);
  // The message starts at column 1 of row 3 wherever the cursor was, and so covers the rest of the
  // path.
  EXPECT_EQ(Text(t.screen(), 3, 1, 70),
            "There is no .LOG file where the .CFG file specifies. Please edit your ");
  EXPECT_TRUE(Coloured(t.screen(), 3, 1, 70, 14));
  EXPECT_EQ(Text(t.screen(), 4, 1, 12), "config file.");
  EXPECT_EQ(t.display.bells, 2);
  // The screen splits the sentence over two rows, but it is passed on as one message.
  EXPECT_EQ(t.display.messages,
            std::vector<std::string>{"There is no .LOG file where the .CFG file specifies. Please "
                                     "edit your config file."});
  EXPECT_EQ(t.display.kinds, std::vector<MessageKind>{MessageKind::kWarning});
  DrawProgressBox(t.console);
  // The box starts at row 4 whatever was written there, and clears nothing to its left: the 12
  // columns of "config file." and 5 blanks come before the rule at column 18.
  EXPECT_EQ(Text(t.screen(), 4, 1, 52), "config file.     " + kRule);
}

TEST(ProgressScreen, LogSizeWarningStaysOnRowTen) {
  TestConsole t;
  RunUpToTheBox(t, "BBS", "OUT");
  ShowLogSizeWarning(t.console);
  EXPECT_EQ(t.screen().cursor_column(), 54);
  EXPECT_EQ(t.screen().cursor_row(), 10);
  // The warning comes before the box, so every later step has to leave row 10 alone, even though
  // the last one puts the cursor at its first column.
  DrawProgressBox(t.console);
  MarkScanRunning(t.console);
  MarkBulletinRunning(t.console);
  MarkCleaningUp(t.console);
  EXPECT_EQ(Text(t.screen(), 10, 1, 53), "Warning: Your CALLERS.LOG file is over 1.5 megabytes!");
  // "Warning: " with its blank takes 9 columns in 15; the other 44 are in 10.
  EXPECT_TRUE(Coloured(t.screen(), 10, 1, 9, 15));
  EXPECT_TRUE(Coloured(t.screen(), 10, 10, 53, 10));
  EXPECT_EQ(t.screen().cursor_column(), 1);
  EXPECT_EQ(t.screen().cursor_row(), 10);
  EXPECT_EQ(t.display.messages,
            std::vector<std::string>{"Warning: Your CALLERS.LOG file is over 1.5 megabytes!"});
  EXPECT_EQ(t.display.kinds, std::vector<MessageKind>{MessageKind::kWarning});
}

}  // namespace
}  // namespace skerrow
