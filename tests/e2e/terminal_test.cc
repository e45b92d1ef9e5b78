// The progress screen as a person sees it: skerrow in a real 80 x 25 terminal (tmux).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// One cell as the terminal shows it: glyph, ANSI foreground (39 the terminal's own), blink.
struct ShownCell {
  std::string glyph = " ";
  int foreground = 39;
  bool blink = false;
};

struct ShownScreen {
  std::vector<std::vector<ShownCell>> rows;
  int cursor_column = 0;  // 1-based, as the program counts
  int cursor_row = 0;

  std::string Text(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c)
      text += rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)].glyph;
    return text;
  }
  const ShownCell& At(int column, int row) const {
    return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
};

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// Applies the SGR parameters `params` ("5", "92", "0", "38;5;10", ...) to `cell`.
void ApplySgr(const std::string& params, ShownCell& cell) {
  std::vector<int> values;
  std::stringstream in(params);
  for (std::string item; std::getline(in, item, ';');)
    values.push_back(item.empty() ? 0 : std::stoi(item));
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0)
      cell = ShownCell{};
    else if (v == 5)
      cell.blink = true;
    else if (v == 25)
      cell.blink = false;
    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39)
      cell.foreground = v;
    else if (v == 38 && i + 2 < values.size() && values[i + 1] == 5) {
      const int n = values[i + 2];
      cell.foreground = n < 8 ? 30 + n : 90 + n - 8;
      i += 2;
    }
  }
}

// Parses `tmux capture-pane -p -e -N`: text with SGR sequences, one line a row.
std::vector<std::vector<ShownCell>> ParseCapture(const std::string& capture) {
  std::vector<std::vector<ShownCell>> rows;
  std::stringstream lines(capture);
  ShownCell pen;
  for (std::string line; std::getline(lines, line) && rows.size() < 25;) {
    std::vector<ShownCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        ApplySgr(line.substr(i + 2, end - i - 2), pen);
        i = end + 1;
        continue;
      }
      std::size_t length = 1;
      const auto lead = static_cast<unsigned char>(line[i]);
      if (lead >= 0xf0)
        length = 4;
      else if (lead >= 0xe0)
        length = 3;
      else if (lead >= 0xc0)
        length = 2;
      ShownCell cell = pen;
      cell.glyph = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
    row.resize(80);
    rows.push_back(row);
  }
  rows.resize(25, std::vector<ShownCell>(80));
  return rows;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    socket_ = "skerrow-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + dir_.path().filename().string();
  }
  void TearDown() override { Shell(Tmux() + " kill-server 2>/dev/null"); }

  std::string Tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }

  // Runs skerrow with `arguments` in an 80 x 25 terminal and returns the screen it leaves.
  ShownScreen RunInTerminal(const std::string& arguments, const std::string& environment = "") {
    const std::string command = "cd '" + dir_.path().string() + "' && " + environment + " " +
                                SKERROW_BINARY + " " + arguments +
                                " >stdout.txt 2>stderr.txt; echo \\$? >status; exec sleep 60";
    Shell(Tmux() + " new-session -d -x 80 -y 25 \"" + command + "\"");
    for (int i = 0; i < 200 && !fs::exists(dir_.path() / "status"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the terminal settle
    ShownScreen screen;
    screen.rows = ParseCapture(Shell(Tmux() + " capture-pane -p -e -N"));
    std::istringstream(Shell(Tmux() + " display -p '#{cursor_x} #{cursor_y}'")) >>
        screen.cursor_column >> screen.cursor_row;
    ++screen.cursor_column;
    ++screen.cursor_row;
    return screen;
  }

  ScratchDirectory dir_;
  std::string socket_;
};

const std::string kRule = [] {
  std::string rule;
  for (int i = 0; i < 35; ++i) rule += "\xe2\x94\x80";
  return rule;
}();

TEST_F(Terminal, CompleteRunShowsTheBoxWithStepThreeReached) {
  std::string log = "* Logon: Sam Sysop logs on at 12/21/26\n";
  for (int i = 0; i < 15; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1\n";
  dir_.Write("callers.log", log);
  dir_.Write("bbs.cfg", "Driftwood\ncallers.log\nuploads.bbs\n");
  const ShownScreen s = RunInTerminal("bbs.cfg");

  EXPECT_EQ(dir_.Read("status"), "0\n");
  EXPECT_EQ(dir_.Read("stdout.txt"), "\a\a") << "the bells go to standard output, not the screen";
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(s.Text(1, 1, 30), "Vantrel Software's Skerrow... ");
  EXPECT_EQ(s.At(1, 1).foreground, 97);
  EXPECT_EQ(s.At(31, 1).foreground, 94);
  EXPECT_EQ(s.Text(2, 1, 48), "BBS: Driftwood         Display File: UPLOADS.BBS");
  EXPECT_EQ(s.At(1, 2).foreground, 93);
  EXPECT_EQ(s.At(6, 2).foreground, 91);
  EXPECT_EQ(s.At(24, 2).foreground, 93);
  EXPECT_EQ(s.At(38, 2).foreground, 91);
  EXPECT_EQ(s.Text(4, 18, 52), kRule);
  EXPECT_EQ(s.At(18, 4).foreground, 39);
  EXPECT_EQ(s.Text(5, 18, 42), "\xe2\x96\xa0 \xe2\x88\x99 Reading from Log File");
  EXPECT_EQ(s.Text(6, 18, 47), "\xe2\x96\xa0 \xe2\x88\x99 Constructing Bulletin File");
  EXPECT_EQ(s.Text(7, 18, 32), "\xe2\x96\xa0 \xe2\x88\x99 Cleaning Up");
  for (const int row : {5, 6}) {
    EXPECT_EQ(s.At(18, row).foreground, 95) << "row " << row;
    EXPECT_FALSE(s.At(18, row).blink) << "row " << row;
  }
  EXPECT_EQ(s.At(18, 7).foreground, 92);
  EXPECT_FALSE(s.At(18, 7).blink);
  EXPECT_EQ(s.At(22, 7).foreground, 95);
  EXPECT_EQ(s.Text(8, 18, 52), kRule);
  EXPECT_TRUE(s.At(70, 22).blink) << "the parking blank keeps its blink";
  EXPECT_EQ(s.cursor_column, 1);
  EXPECT_EQ(s.cursor_row, 10);
}

TEST_F(Terminal, MissingLogMessageStandsOnRowsThreeAndFour) {
  dir_.Write("bbs.cfg", "Driftwood\n/dev/null\nuploads.bbs\n");
  const ShownScreen s = RunInTerminal("bbs.cfg");
  EXPECT_EQ(dir_.Read("status"), "0\n");
  EXPECT_EQ(dir_.Read("stderr.txt"), "") << "the screen shows the message; nothing on stderr";
  EXPECT_EQ(s.Text(3, 1, 70),
            "There is no .LOG file where the .CFG file specifies. Please edit your ");
  EXPECT_EQ(s.At(1, 3).foreground, 93);
  EXPECT_EQ(s.Text(4, 1, 12), "config file.");
  EXPECT_EQ(s.Text(4, 18, 52), kRule);
  EXPECT_EQ(s.cursor_column, 1);
  EXPECT_EQ(s.cursor_row, 10);
}

TEST_F(Terminal, MissingArgumentLeavesRowOneAndTheCursorOnRowTwo) {
  const ShownScreen s = RunInTerminal("");
  EXPECT_EQ(dir_.Read("status"), "1\n");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(s.Text(1, 1, 50),
            "\xe2\x89\x88\xe2\x96\xa0 You didn't specify a config file! See the docs!");
  EXPECT_EQ(s.At(1, 1).foreground, 39);
  EXPECT_EQ(s.Text(2, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.cursor_column, 1);
  EXPECT_EQ(s.cursor_row, 2);
}

TEST_F(Terminal, InterruptedRunHandsTheTerminalBackInItsOwnColours) {
  dir_.Write("bbs.cfg", "Driftwood\ncallers.fifo\nuploads.bbs\n");
  ASSERT_EQ(std::system(("mkfifo '" + (dir_.path() / "callers.fifo").string() + "'").c_str()), 0);
  // The run waits at the FIFO, after the banner and the missing-log message (in yellow), until
  // SIGTERM ends it; what the shell prints next must come out in the terminal's own colours.
  const std::string command = "cd '" + dir_.path().string() + "' && { " + SKERROW_BINARY +
                              " bbs.cfg & echo \\$! >pid; wait; }; printf AFTER; touch status; " +
                              "exec sleep 60";
  Shell(Tmux() + " new-session -d -x 80 -y 25 \"" + command + "\"");
  for (int i = 0; i < 100 && !fs::exists(dir_.path() / "pid"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shell("kill -TERM $(cat '" + (dir_.path() / "pid").string() + "')");
  for (int i = 0; i < 100 && !fs::exists(dir_.path() / "status"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto rows = ParseCapture(Shell(Tmux() + " capture-pane -p -e -N"));
  ShownScreen s;
  s.rows = rows;
  EXPECT_EQ(s.Text(4, 1, 12), "config file.");
  EXPECT_EQ(s.At(1, 4).foreground, 93);
  EXPECT_EQ(s.Text(5, 1, 5), "AFTER");
  EXPECT_EQ(s.At(1, 5).foreground, 39);
  EXPECT_FALSE(fs::exists(dir_.path() / "uploads.bbs"));
}

TEST_F(Terminal, DumbTerminalGetsNothingDrawnAndTheMessagesOnStandardError) {
  dir_.Write("bbs.cfg", "Driftwood\n/dev/null\nuploads.bbs\n");
  const ShownScreen s = RunInTerminal("bbs.cfg", "TERM=dumb");
  EXPECT_EQ(dir_.Read("status"), "0\n");
  EXPECT_EQ(dir_.Read("stderr.txt"),
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\n");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.Text(row, 1, 80), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace skerrow::testing
