/*
 * Checks what a display sends to its terminal over a run, from the first frame to the handing
 * back. A Console draws through a TerminalDisplay into a recording double, which keeps the bytes
 * drawn, the bytes for an interrupt and the bytes for a redraw. The tests call the progress
 * screen's functions in the order of a run, then look at the start, the end or the contents of
 * those strings. Finish closes the run, and nothing may be drawn after it.
 */
#include "console/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "console/console.h"
#include "console/progress_screen.h"
#include "console_doubles.h"

namespace skerrow {
namespace {

// Stands in for the terminal. Output from Write and Draw collects in one string, while the restore
// and redraw bytes are each replaced by the latest value, so a test sees what an interrupt or a
// continue would send at that moment.
class RecordingTerminal final : public Terminal {
 public:
  bool Write(const char* bytes, std::size_t size) override {
    written.append(bytes, size);
    ++writes;
    return true;
  }
  std::string Error() const override { return {}; }
  TerminalSize Size() const override { return cells; }
  void SetRestore(std::string_view bytes) override { restore = bytes; }
  bool Draw(std::string_view bytes, std::string_view now_redraw) override {
    written += bytes;
    redraw = now_redraw;
    ++draws;
    return true;
  }
  // Reading the flag also clears it, so one loss is reported to one caller only.
  bool TakeScreenLost() override { return std::exchange(lost, false); }
  std::string written;
  std::string restore;
  std::string redraw;
  int draws = 0;
  int writes = 0;  // outside Draw
  bool lost = false;
  TerminalSize cells;
};

TEST(TerminalDisplay, DrawsTheRunAndHandsTheTerminalBack) {
  RecordingTerminal terminal;
  TerminalDisplay display(terminal);
  testing::RecordingSpeaker speaker;
  Console console(display, speaker);
  EXPECT_EQ(terminal.written, "") << "nothing is drawn before the banner";

  ShowBanner(console, "BBS");
  // rfind with position 0 looks at the start of the string alone, so a result of 0 means that the
  // output begins with the clear.
  EXPECT_EQ(terminal.written.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "cleared first";
  EXPECT_EQ(terminal.restore, "\x1b[0m\r\n") << "an interrupt hands back as the end does";
  ShowMissingLog(console);
  EXPECT_NE(terminal.written.find("\a\a"), std::string::npos);
  EXPECT_NE(terminal.written.find("config file."), std::string::npos);

  MarkCleaningUp(console);
  EXPECT_TRUE(terminal.written.ends_with("\x1b[10;1H")) << "cursor where the model's is";
  console.Finish();
  EXPECT_TRUE(terminal.written.ends_with("\x1b[10;1H\x1b[0m\r\n"))
      << "own colours back, and the prompt on the line below the cursor";
  // The end has already sent these bytes, so an interrupt from here on has nothing left to send.
  EXPECT_EQ(terminal.restore, "");

  const std::size_t size = terminal.written.size();
  console.cprintf("after the end\a");
  EXPECT_EQ(terminal.written.size(), size) << "nothing is drawn after the end";
}

TEST(TerminalDisplay, SmallTerminalGetsTheCellsThatFitIt) {
  RecordingTerminal terminal;
  terminal.cells = {40, 10};
  TerminalDisplay display(terminal);
  testing::RecordingSpeaker speaker;
  Console console(display, speaker);
  ShowBanner(console, "BBS");
  MarkScanRunning(console);
  EXPECT_TRUE(terminal.written.ends_with("\x1b[10;40H")) << "the cursor as near as it can be";
  // From column 31, a 40-column terminal has room for ten characters, which is "Lists the " and no
  // more.
  EXPECT_EQ(terminal.written.find("Lists the latest"), std::string::npos) << "column 31 on";
}

TEST(TerminalDisplay, AfterAStopTheScreenIsDrawnWhole) {
  constexpr const char* kClear = "\x1b[0m\x1b[H\x1b[2J";
  RecordingTerminal terminal;
  TerminalDisplay display(terminal);
  testing::RecordingSpeaker speaker;
  Console console(display, speaker);
  ShowBanner(console, "BBS");
  DrawProgressBox(console);
  MarkScanRunning(console);
  // What a continue draws: the screen as it is shown now, whole.
  EXPECT_EQ(terminal.redraw.rfind(kClear, 0), 0u);
  EXPECT_NE(terminal.redraw.find("Vantrel Software's Skerrow"), std::string::npos);
  EXPECT_NE(terminal.redraw.find("\x1b[5;18H\x1b[0;92;5m"), std::string::npos) << "step 1 runs";

  // Emptying the record here leaves just the bytes of the next frame to examine.
  terminal.written.clear();
  MarkBulletinRunning(console);
  EXPECT_EQ(terminal.written.find("\x1b[2J"), std::string::npos) << "only the change";
  terminal.written.clear();
  // The next frame asks for this flag and must then draw everything, though little of the model
  // has changed.
  terminal.lost = true;  // the run went on in the background
  MarkCleaningUp(console);
  EXPECT_EQ(terminal.written.rfind(kClear, 0), 0u) << "cleared and drawn whole";
  EXPECT_NE(terminal.written.find("Vantrel Software's Skerrow"), std::string::npos);
  console.Finish();
  EXPECT_EQ(terminal.redraw, "") << "nothing to draw after the end";
  EXPECT_EQ(terminal.writes, 0) << "each frame is drawn with what a stop draws again, in one step";
  EXPECT_GT(terminal.draws, 3);
}

TEST(TerminalDisplay, RunThatDrewNothingLeavesTheTerminalUntouched) {
  RecordingTerminal terminal;
  TerminalDisplay display(terminal);
  // Without a frame there is nothing to hand back, so even the colour reset and the new line are
  // left out.
  display.Finish();
  EXPECT_EQ(terminal.written, "");
}

}  // namespace
}  // namespace skerrow
