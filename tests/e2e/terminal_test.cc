// The progress screen as a person sees it: skerrow in a real 80 x 25 terminal (tmux).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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
  bool bold = false;  // shows a foreground of 30 to 37 as the bright one, as terminals do
  bool operator==(const ShownCell&) const = default;
};

struct ShownScreen {
  std::vector<std::vector<ShownCell>> rows;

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
    else if (v == 1)
      cell.bold = true;
    else if (v == 22)
      cell.bold = false;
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

// Parses `tmux capture-pane -p -e -N`: text with SGR sequences, one line a row, at least 25.
std::vector<std::vector<ShownCell>> ParseCapture(const std::string& capture) {
  std::vector<std::vector<ShownCell>> rows;
  std::stringstream lines(capture);
  ShownCell pen;
  for (std::string line; std::getline(lines, line);) {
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
      if (cell.bold && cell.foreground >= 30 && cell.foreground <= 37) cell.foreground += 60;
      row.push_back(cell);
      i += length;
    }
    row.resize(80);
    rows.push_back(row);
  }
  if (rows.size() < 25) rows.resize(25, std::vector<ShownCell>(80));
  return rows;
}

// What the shell prints once skerrow has ended, as a prompt would stand.
constexpr const char* kPrompt = "PROMPT";

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    socket_ = "skerrow-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + dir_.path().filename().string();
  }
  void TearDown() override {
    for (; terminal_ >= 0; --terminal_) Shell(Tmux() + " kill-server 2>/dev/null");
  }

  // The tmux server of the current terminal.
  std::string Tmux() const {
    return "tmux -L " + socket_ + "-" + std::to_string(terminal_) + " -f /dev/null";
  }
  // Moves on to a terminal of a server of its own, so that the last one's end cannot race it.
  void NextTerminal() { ++terminal_; }

  // The pane's lines from the first that scrolled off it, so that row 1 is the screen's first
  // row also when the prompt after the run scrolled the terminal.
  std::string CapturePane() const { return Shell(Tmux() + " capture-pane -p -e -N -S -"); }

  // Waits, for ten seconds at most, until `done()` holds.
  template <class Condition>
  static void WaitUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Waits, for ten seconds at most, until the pane shows `text`.
  void WaitForText(const std::string& text) const {
    WaitUntil([&] { return CapturePane().find(text) != std::string::npos; });
  }

  // Starts an interactive shell with job control, as a sysop has, in the scratch directory of
  // an 80 x 25 terminal, and waits for its prompt.
  void StartShell() const {
    Shell(Tmux() + " new-session -d -x 80 -y 25 -c '" + dir_.path().string() +
          "' \"env PS1=PROMPT: bash --norc --noprofile -i\"");
    WaitForText("PROMPT:");
  }

  // Runs skerrow with `arguments` in a terminal of `columns` x `rows`, then prints the prompt,
  // and returns the screen.
  ShownScreen RunInTerminal(const std::string& arguments, const std::string& environment = "",
                            int columns = 80, int rows = 25) {
    return ShowInTerminal(environment + " " + SKERROW_BINARY + " " + arguments +
                              " >stdout.txt 2>stderr.txt; echo \\$? >status",
                          columns, rows);
  }

  // Runs the shell command `command` in the scratch directory in a terminal of `columns` x
  // `rows`, then prints the prompt, and returns the screen.
  ShownScreen ShowInTerminal(const std::string& command, int columns = 80, int rows = 25) {
    const std::string whole = "cd '" + dir_.path().string() + "' && " + command + "; printf " +
                              kPrompt + "; exec sleep 60";
    Shell(Tmux() + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
          " \"" + whole + "\"");
    WaitForText(kPrompt);
    return ShownScreen{ParseCapture(CapturePane())};
  }

  ScratchDirectory dir_;
  std::string socket_;
  int terminal_ = 0;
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
  EXPECT_EQ(s.Text(11, 1, 6), kPrompt) << "the prompt begins below the cursor's row 10";
  EXPECT_EQ(s.At(1, 11).foreground, 39) << "in the terminal's own colours";
  EXPECT_FALSE(s.At(1, 11).blink);
}

TEST_F(Terminal, SmallerTerminalShowsTheTopLeftOfTheScreen) {
  std::string log = "* Logon: Sam Sysop logs on at 12/21/26\n";
  for (int i = 0; i < 3; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1\n";
  dir_.Write("callers.log", log + std::string(1'500'001, ' '));
  dir_.Write("bbs.cfg", "The Driftwood Node\ncallers.log\nuploads.bbs\n");
  const ShownScreen full = RunInTerminal("bbs.cfg");
  ASSERT_EQ(full.Text(10, 1, 9), "Warning: ");
  for (const auto& [columns, rows] : {std::pair{40, 10}, {60, 20}}) {
    NextTerminal();
    std::filesystem::remove(dir_.path() / "status");
    const ShownScreen small = RunInTerminal("bbs.cfg", "", columns, rows);
    EXPECT_EQ(dir_.Read("status"), "0\n");
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const ShownCell& want = full.At(column, row);
        const ShownCell& got = small.At(column, row);
        EXPECT_TRUE(got.glyph == want.glyph && got.foreground == want.foreground &&
                    got.blink == want.blink)
            << columns << "x" << rows << " terminal, cell " << column << "," << row << ": '"
            << got.glyph << "' instead of '" << want.glyph << "'";
      }
    }
    EXPECT_EQ(small.Text(11, 1, 6), kPrompt) << columns << "x" << rows << " terminal";
  }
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
  EXPECT_EQ(s.Text(11, 1, 6), kPrompt);
}

TEST_F(Terminal, MissingArgumentLeavesRowOneAndTheCursorOnRowTwo) {
  const ShownScreen s = RunInTerminal("");
  EXPECT_EQ(dir_.Read("status"), "1\n");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(s.Text(1, 1, 50),
            "\xe2\x89\x88\xe2\x96\xa0 You didn't specify a config file! See the docs!");
  EXPECT_EQ(s.At(1, 1).foreground, 39);
  EXPECT_EQ(s.Text(2, 1, 80), std::string(80, ' ')) << "the cursor's row, left as it was";
  EXPECT_EQ(s.Text(3, 1, 6), kPrompt);
}

TEST_F(Terminal, InterruptedRunHandsTheTerminalBackInItsOwnColours) {
  dir_.Write("bbs.cfg", "Driftwood\ncallers.fifo\nuploads.bbs\n");
  ASSERT_EQ(mkfifo((dir_.path() / "callers.fifo").c_str(), 0600), 0);
  // Held open for writing, a first line written: the run waits in the scan, after the banner
  // and the missing-log message (in yellow), until SIGTERM ends it; what the shell prints next
  // must come out in the terminal's own colours.
  const int writer = open((dir_.path() / "callers.fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "\n", 1), 1);
  const std::string command = "cd '" + dir_.path().string() + "' && { " + SKERROW_BINARY +
                              " bbs.cfg & echo \\$! >pid; wait; }; printf AFTER; touch status; " +
                              "exec sleep 60";
  Shell(Tmux() + " new-session -d -x 80 -y 25 \"" + command + "\"");
  WaitForText("Reading from Log File");
  // Step 1 is marked and the cursor parked (row 22, column 71): the run is in the scan.
  WaitUntil([&] { return Shell(Tmux() + " display -p '#{cursor_y} #{cursor_x}'") == "21 70\n"; });
  WaitUntil([&] { return fs::exists(dir_.path() / "pid"); });
  Shell("kill -TERM $(cat '" + (dir_.path() / "pid").string() + "')");
  WaitForText("AFTER");
  const ShownScreen s{ParseCapture(CapturePane())};
  EXPECT_EQ(s.Text(4, 1, 12), "config file.");
  EXPECT_EQ(s.At(1, 4).foreground, 93);
  EXPECT_EQ(s.Text(23, 1, 5), "AFTER") << "on the line below the parked cursor's row 22";
  EXPECT_EQ(s.At(1, 23).foreground, 39);
  EXPECT_FALSE(fs::exists(dir_.path() / "uploads.bbs"));
  close(writer);
}

TEST_F(Terminal, StoppedRunHandsTheTerminalBackAndDrawsItsScreenAgainWhenContinued) {
  const fs::path fifo = dir_.path() / "callers.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir_.Write("bbs.cfg", "Driftwood\ncallers.fifo\nuploads.bbs\n");
  // Held open for writing, so that the run waits in the scan, step 1 blinking, for more.
  const int log = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(log, 0);
  const std::string caller = "* Logon: Sam Sysop logs on at 12/21/26\n";
  ASSERT_EQ(write(log, caller.data(), caller.size()), static_cast<ssize_t>(caller.size()));

  // An interactive shell, with job control, as a sysop has.
  Shell(Tmux() + " new-session -d -x 80 -y 25 \"env PS1=PROMPT: bash --norc --noprofile -i\"");
  WaitForText("PROMPT:");
  // The run alone in its job, as a sysop starts it; its status comes from fg, when it ends.
  Shell(Tmux() + " send-keys \"cd '" + dir_.path().string() + "' && " + SKERROW_BINARY +
        " bbs.cfg\" Enter");
  WaitForText("Reading from Log File");
  Shell(Tmux() + " send-keys C-z");
  WaitForText("Stopped");
  ShownScreen s{ParseCapture(CapturePane())};
  int stopped_row = 0;
  for (int row = 1; row <= static_cast<int>(s.rows.size()); ++row) {
    if (s.Text(row, 1, 80).find("Stopped") != std::string::npos) stopped_row = row;
  }
  ASSERT_GT(stopped_row, 0);
  for (int column = 1; column <= 20; ++column) {
    EXPECT_EQ(s.At(column, stopped_row).foreground, 39) << "column " << column;
    EXPECT_FALSE(s.At(column, stopped_row).blink) << "column " << column;
  }

  Shell(Tmux() + " send-keys \"fg; echo \\$? >status\" Enter");
  // The screen as it was: the banner on row 1 again, step 1 blinking.
  WaitUntil(
      [&] { return Shell(Tmux() + " capture-pane -p").starts_with("Vantrel Software's Skerrow"); });
  s = ShownScreen{ParseCapture(Shell(Tmux() + " capture-pane -p -e -N"))};
  EXPECT_EQ(s.Text(1, 1, 30), "Vantrel Software's Skerrow... ");
  EXPECT_EQ(s.Text(5, 22, 42), "Reading from Log File");
  EXPECT_TRUE(s.At(18, 5).blink);

  const std::string upload = "Uploaded file: F1.ZIP, 1\n";
  ASSERT_EQ(write(log, upload.data(), upload.size()), static_cast<ssize_t>(upload.size()));
  close(log);
  WaitUntil([&] { return fs::exists(dir_.path() / "status") && dir_.Read("status") == "0\n"; });
  EXPECT_EQ(dir_.Read("status"), "0\n");
  EXPECT_NE(dir_.Read("uploads.bbs").find("F1.ZIP"), std::string::npos);
}

TEST_F(Terminal, AStopAtAnyMomentLeavesTheScreenAsARunWithoutOne) {
  for (const char* name : {"skerrow.cfg", "callers.log"}) {
    fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir_.path() / name);
  }
  // The screen a run without a stop leaves, down to the row its cursor ends on (the prompt
  // comes below it).
  const ShownScreen whole = RunInTerminal("skerrow.cfg");
  ASSERT_EQ(dir_.Read("status"), "0\n");
  constexpr int kScreenRows = 10;
  // The run, which tells its process number first; and beside it a job that stops it once it
  // has counted to its first argument after that, a moment somewhere in the run's drawing.
  dir_.Write("run.sh", "echo $$ >pid\nexec '" + std::string(SKERROW_BINARY) + "' skerrow.cfg\n");
  dir_.Write("stop.sh",
             "until [ -s pid ]; do :; done\n"
             "for ((i = 0; i < $1; i++)); do :; done\n"
             "kill -TSTP \"$(<pid)\"\n");
  std::mt19937 random(static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed()));
  const int runs = SKERROW_SANITIZED ? 20 : 100;
  int stopped = 0;
  for (int run = 0; run < runs; ++run) {
    NextTerminal();
    for (const char* name : {"status", "continued", "pid"}) fs::remove(dir_.path() / name);
    StartShell();
    const std::string count = std::to_string(random() % 3000);
    Shell(Tmux() + " send-keys \"bash stop.sh " + count +
          " & sh run.sh; echo \\$? >status\" Enter");
    // Until the shell has written the status whole, not only made the file.
    WaitUntil([&] { return dir_.Read("status").ends_with('\n'); });
    if (dir_.Read("status") == "148\n") {
      ++stopped;
      // Stopped: fg, and the run goes on to its end.
      Shell(Tmux() + " send-keys \"fg; echo \\$? >continued\" Enter");
      WaitUntil([&] { return dir_.Read("continued").ends_with('\n'); });
      ASSERT_EQ(dir_.Read("continued"), "0\n") << "run " << run << ", stopped at " << count << ":\n"
                                               << Shell(Tmux() + " capture-pane -p");
    }
    ASSERT_TRUE(dir_.Read("status") == "0\n" || dir_.Read("status") == "148\n")
        << "run " << run << ": " << Shell(Tmux() + " capture-pane -p");
    const ShownScreen shown{ParseCapture(Shell(Tmux() + " capture-pane -p -e -N"))};
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(shown.At(column, row), whole.At(column, row))
            << "run " << run << ", stopped at " << count << ": row " << row << ", column " << column
            << " shows '" << shown.At(column, row).glyph << "'";
      }
    }
    Shell(Tmux() + " kill-server 2>/dev/null");
  }
  EXPECT_GT(stopped, runs / 10) << "the stops came too late to stop a run";
  std::printf("%d of %d runs stopped\n", stopped, runs);
}

TEST_F(Terminal, AStopSentToARunInTheBackgroundWritesNothingToTheTerminal) {
  const fs::path fifo = dir_.path() / "callers.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir_.Write("bbs.cfg", "Driftwood\ncallers.fifo\nuploads.bbs\n");
  // Held open for writing, so that the run waits in the scan.
  const int log = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(log, 0);
  StartShell();
  // Every byte the terminal gets from here on.
  Shell(Tmux() + " pipe-pane -o 'cat >" + (dir_.path() / "terminal.bytes").string() + "'");
  Shell(Tmux() + " send-keys \"" + SKERROW_BINARY + " bbs.cfg & echo \\$! >pid\" Enter");
  WaitUntil([&] { return dir_.Read("pid").ends_with('\n'); });
  const std::string pid = dir_.Read("pid").substr(0, dir_.Read("pid").size() - 1);
  // In the scan, waiting for the log: it has drawn, or rather missed drawing, its screen.
  WaitUntil([&] {
    return ReadBytes("/proc/" + pid + "/syscall").starts_with(std::to_string(SYS_read) + " ");
  });
  Shell("kill -TSTP " + pid);
  WaitUntil([&] {
    const std::string stat = ReadBytes("/proc/" + pid + "/stat");
    return stat.find(") T ") != std::string::npos;
  });
  // What the terminal got before the stop comes before what the shell writes after it.
  Shell(Tmux() + " send-keys \"echo MARK\" Enter");
  WaitUntil([&] { return dir_.Read("terminal.bytes").find("MARK\r\n") != std::string::npos; });
  Shell("kill -KILL " + pid);
  close(log);
  const std::string bytes = dir_.Read("terminal.bytes");
  EXPECT_EQ(bytes.find('\x18'), std::string::npos) << "the hand-back of a run in the foreground";
  EXPECT_EQ(bytes.find("Vantrel"), std::string::npos) << "a run in the background draws nothing";
}

TEST_F(Terminal, AQuietRunRingsNoBellAnywhere) {
  std::string log = "* Logon: Sam Sysop logs on at 12/21/26\n";
  for (int i = 0; i < 15; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1\n";
  dir_.Write("callers.log", log);
  dir_.Write("full.cfg", "Driftwood\ncallers.log\nuploads.bbs\n");
  dir_.Write("missing.cfg", "Driftwood\nmissing.log\nuploads.bbs\n");
  StartShell();
  Shell(Tmux() + " pipe-pane -o 'cat >" + (dir_.path() / "terminal.bytes").string() + "'");
  // A full list (the two bells on standard output) and a missing log (two on the screen).
  for (const char* config : {"full.cfg", "missing.cfg"}) {
    fs::remove(dir_.path() / "status");
    Shell(Tmux() + " send-keys \"" + SKERROW_BINARY + " -q " + config +
          " >stdout.txt; echo \\$? >status\" Enter");
    WaitUntil([&] { return dir_.Read("status").ends_with('\n'); });
    EXPECT_EQ(dir_.Read("stdout.txt"), "") << config;
  }
  Shell(Tmux() + " send-keys \"echo MARK\" Enter");
  WaitUntil([&] { return dir_.Read("terminal.bytes").find("MARK\r\n") != std::string::npos; });
  const std::string bytes = dir_.Read("terminal.bytes");
  EXPECT_NE(bytes.find("config file."), std::string::npos) << "the screen is drawn as ever";
  EXPECT_EQ(bytes.find('\a'), std::string::npos) << "no bell on the terminal";
}

TEST_F(Terminal, PreviewShowsTheBulletinInItsColours) {
  for (const char* name : {"skerrow.cfg", "callers.log"}) {
    fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir_.path() / name);
  }
  const std::string command = "cd '" + dir_.path().string() + "' && " + SKERROW_BINARY +
                              " --preview skerrow.cfg 2>stderr.txt; printf " + kPrompt +
                              "; exec sleep 60";
  Shell(Tmux() + " new-session -d -x 80 -y 25 \"" + command + "\"");
  WaitForText(kPrompt);
  const ShownScreen s{ParseCapture(CapturePane())};
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(s.Text(1, 23, 57), "The Driftwood Node last 15 Uploads!");
  EXPECT_EQ(s.At(23, 1).foreground, 95) << "@X0D";
  EXPECT_EQ(s.Text(2, 1, 3), "-=-");
  EXPECT_EQ(s.At(1, 2).foreground, 31) << "@X04";
  EXPECT_EQ(s.Text(4, 1, 45), "    NEWUSER.TXT       U/Led by: Ivo Castellan");
  EXPECT_EQ(s.At(5, 4).foreground, 93) << "@X0E";
  EXPECT_EQ(s.At(23, 4).foreground, 91) << "@X0C";
  EXPECT_EQ(s.At(33, 4).foreground, 97) << "@X0F";
  EXPECT_EQ(s.Text(20, 1, 1), "\xe2\x89\xa1");
  EXPECT_EQ(s.Text(21, 1, 6), kPrompt);
  EXPECT_EQ(s.At(1, 21).foreground, 39) << "the colours reset at the end";
  EXPECT_FALSE(fs::exists(dir_.path() / "uploads.bbs")) << "a preview writes no file";
}

TEST_F(Terminal, AnsiBulletinShowsWhatThePreviewShows) {
  for (const char* name : {"skerrow.cfg", "callers.log"}) {
    fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir_.path() / name);
  }
  ASSERT_EQ(RunSkerrow({{"--format=ansi", "skerrow.cfg"}, dir_.path()}).status, 0);
  // The file as a caller's terminal shows it: code page 437 read as such.
  const ShownScreen ansi = ShowInTerminal("iconv -f CP437 -t UTF-8 uploads.bbs");
  NextTerminal();
  const ShownScreen preview =
      ShowInTerminal(std::string(SKERROW_BINARY) + " --preview --color=always skerrow.cfg");
  for (int row = 1; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ShownCell& want = preview.At(column, row);
      const ShownCell& got = ansi.At(column, row);
      EXPECT_TRUE(got.glyph == want.glyph && got.foreground == want.foreground &&
                  got.blink == want.blink)
          << "cell " << column << "," << row << ": '" << got.glyph << "' in " << got.foreground
          << " instead of '" << want.glyph << "' in " << want.foreground;
    }
  }
}

TEST_F(Terminal, DumbTerminalGetsNothingDrawnAndTheMessagesOnStandardError) {
  dir_.Write("bbs.cfg", "Driftwood\n/dev/null\nuploads.bbs\n");
  const ShownScreen s = RunInTerminal("bbs.cfg", "TERM=dumb");
  EXPECT_EQ(dir_.Read("status"), "0\n");
  EXPECT_EQ(dir_.Read("stderr.txt"),
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\n");
  EXPECT_EQ(s.Text(1, 1, 80), kPrompt + std::string(74, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.Text(row, 1, 80), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace skerrow::testing
