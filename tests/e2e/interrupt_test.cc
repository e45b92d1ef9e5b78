// Signals at every point of a run: the old bulletin or the new one, never half of either, no
// temporary file, and a status that says which.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n";
const std::vector<Row> kLogRows = {{"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"}};
const std::string kOld = "the old bulletin, which must survive\r\n";

// A pseudo-terminal for a run to draw on, and what the run wrote to it, byte for byte (no LF
// turned into CR LF).
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    termios modes{};
    if (tcgetattr(master_, &modes) != 0) return;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (tcsetattr(master_, TCSANOW, &modes) == 0) name_ = ptsname(master_);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  /// The terminal's name, for the run to open; empty when none could be had.
  const std::string& name() const { return name_; }
  /// Everything written to the terminal so far.
  std::string Output() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_;
  std::string name_;
};

TEST(Interrupt, EverySignalThatWouldEndTheRunEndsItCleanly) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ}) {
    const std::string what = strsignal(signal_number);
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.name().empty());
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.fifo\nuploads.bbs\n");
    dir.Write("uploads.bbs", kOld);
    ASSERT_EQ(mkfifo((dir.path() / "callers.fifo").c_str(), 0600), 0);
    // Held open for writing, a first line written: the run waits in the scan for bytes that
    // never come.
    const int writer = open((dir.path() / "callers.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "\n", 1), 1);
    Start start{{"bbs.cfg"}, dir.path()};
    start.terminal = terminal.name();
    SkerrowProcess run(start);
    ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_read)) << what;
    run.Send(signal_number);
    const Finished finished = run.Wait();
    close(writer);
    EXPECT_EQ(finished.signal, signal_number) << what;
    EXPECT_TRUE(terminal.Output().ends_with("\x18\x1b[0m\r\n"))
        << what << ": the terminal is handed back in its own colours";
    EXPECT_EQ(dir.Read("uploads.bbs"), kOld);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bbs.cfg", "callers.fifo", "uploads.bbs"}));
  }
}

// Under strace, the run's `nth` fsync waits two seconds first: 1 is the new bulletin's, before
// the rename that puts it in place; 2 is its directory's, after the rename.
TEST(Interrupt, TheRenameIsTheCommitPoint) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  struct Case {
    int nth;
    bool committed;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
    dir.Write("callers.log", kLog);
    dir.Write("uploads.bbs", kOld);
    Start start{{"bbs.cfg"}, dir.path()};
    // LeakSanitizer, where the build has it, cannot work under a tracer.
    start.wrapper = {"env",
                     "ASAN_OPTIONS=detect_leaks=0",
                     "strace",
                     "-o",
                     "/dev/null",
                     "-e",
                     "trace=fsync",
                     "-e",
                     "inject=fsync:delay_enter=2000000:when=" + std::to_string(c.nth),
                     "--"};
    SkerrowProcess strace(start);
    const int run = ChildRunning(strace.pid(), SKERROW_BINARY);
    ASSERT_NE(run, 0);
    if (c.committed) {
      // The rename comes between the two: once the new bulletin is there, the next fsync waiting
      // is the second.
      for (const auto end = std::chrono::steady_clock::now() + seconds(10);
           dir.Read("uploads.bbs") == kOld && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_EQ(dir.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows)) << "renamed first";
    }
    ASSERT_TRUE(strace.WaitUntilBlockedIn(SYS_fsync, run)) << "fsync " << c.nth;
    kill(run, SIGTERM);
    const Finished finished = strace.Wait();
    if (c.committed) {
      EXPECT_EQ(finished.status, 0) << "the new bulletin is in place: the run succeeds";
      EXPECT_EQ(dir.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
    } else {
      EXPECT_EQ(finished.signal, SIGTERM);
      EXPECT_EQ(dir.Read("uploads.bbs"), kOld);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}))
        << "fsync " << c.nth;
  }
}

// A terminal whose output is stopped (Ctrl-S) holds every write to it; a signal still ends the
// run at once.
TEST(Interrupt, StoppedTerminalHoldsNoSignalUp) {
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.name().empty());
  const int slave = open(terminal.name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);

  ScratchDirectory dir;
  dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir.Write("callers.log", kLog);
  dir.Write("uploads.bbs", kOld);
  Start start{{"bbs.cfg"}, dir.path()};
  start.terminal = terminal.name();
  SkerrowProcess run(start);
  ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_write)) << "the banner waits for the terminal";
  run.Send(SIGTERM);
  Finished finished;
  const bool ended = run.WaitFor(seconds(5), &finished);
  tcflow(slave, TCOON);
  if (!ended) finished = run.Wait();
  EXPECT_TRUE(ended) << "SIGTERM was held while the terminal was stopped";
  EXPECT_EQ(finished.signal, SIGTERM);
  EXPECT_EQ(dir.Read("uploads.bbs"), kOld);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
  close(slave);
}

}  // namespace
}  // namespace skerrow::testing
