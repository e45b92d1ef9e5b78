// The whole program on real files: exit statuses, messages and the bytes it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n"
    "    Uploaded (bad CRC): TETRIS.ZIP, 0 bytes\r\n"
    "*** Caller: Bo Flint logged on 07:45:51 12/02/26\r\n"
    "    Uploaded file: QEDIT42.ZIP, 61200 bytes\r\n"
    "    Uploaded file: ANSIART.LZH, 14002 bytes\r\n";

const std::vector<Row> kLogRows = {
    {"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"},
    {"QEDIT42.ZIP", "Bo Flint ", "12/02/26"},
    {"ANSIART.LZH", "Bo Flint ", "12/02/26"},
};

const std::string kOldBulletin = "the old bulletin, which must survive\r\n";

class Run : public ::testing::Test {
 protected:
  Finished Skerrow(std::vector<std::string> arguments) {
    return RunSkerrow({std::move(arguments), dir_.path()});
  }
  ScratchDirectory dir_;
};

TEST_F(Run, CompleteRunWritesTheBulletinAndNothingElse) {
  dir_.Write("bbs.cfg", "The Driftwood Node\r\ncallers.log\r\nuploads.bbs\r\n");
  dir_.Write("callers.log", kLog);
  const Finished run = Skerrow({"bbs.cfg", "ignored", "arguments"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("The Driftwood Node", kLogRows));
  // Written under the path as given: the directory holds no upper-cased twin, no leftovers.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
}

TEST_F(Run, ExistingBulletinIsReplacedWholeAndKeepsItsPermissions) {
  dir_.Write("bbs.cfg", "BBS\nsub/callers.log\nsub/uploads.bbs\n");
  fs::create_directory(dir_.path() / "sub");
  dir_.Write("sub/callers.log", kLog);
  const auto bulletin = dir_.Write("sub/uploads.bbs", std::string(5000, 'x'));
  fs::permissions(bulletin, fs::perms(0640));
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  EXPECT_EQ(dir_.Read("sub/uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
  EXPECT_EQ(fs::status(bulletin).permissions(), fs::perms(0640));
}

TEST_F(Run, NewBulletinGetsTheUsualPermissions) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  EXPECT_EQ(fs::status(dir_.path() / "uploads.bbs").permissions(), fs::perms(0666 & ~mask));
}

TEST_F(Run, SymbolicLinkAsBulletinPathReplacesItsTarget) {
  fs::create_directory(dir_.path() / "display");
  dir_.Write("display/real.bbs", kOldBulletin);
  fs::create_symlink("display/real.bbs", dir_.path() / "uploads.bbs");
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "uploads.bbs"));
  EXPECT_EQ(dir_.Read("display/real.bbs"), ExpectedBulletin("BBS", kLogRows));
  EXPECT_EQ(dir_.Names(),
            (std::vector<std::string>{"bbs.cfg", "callers.log", "display", "uploads.bbs"}));
}

TEST_F(Run, FailuresEndWithTheirStatusAndLeaveTheBulletinAlone) {
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string config;  // written as bbs.cfg when not empty
    int status;
    std::string error;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {"no configuration path",
       {},
       "",
       1,
       "skerrow: You didn't specify a config file! See the docs!\n"},
      {"configuration missing",
       {"nope.cfg"},
       "",
       2,
       "skerrow: cannot open configuration file 'nope.cfg': No such file or directory\n"},
      {"empty configuration path",
       {""},
       "",
       2,
       "skerrow: cannot open configuration file '': No such file or directory\n"},
      {"configuration is a directory",
       {"."},
       "",
       2,
       "skerrow: cannot open configuration file '.': Is a directory\n"},
      {"configuration ends early",
       {"bbs.cfg"},
       "BBS\ncallers.log\n",
       2,
       "skerrow: configuration file 'bbs.cfg': ends before"},
      {"path too long",
       {"bbs.cfg"},
       "BBS\n" + std::string(5000, 'p') + "\nuploads.bbs\n",
       2,
       "skerrow: configuration file 'bbs.cfg': a path is longer"},
      {"callers log missing",
       {"bbs.cfg"},
       "BBS\nmissing.log\nuploads.bbs\n",
       3,
       "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
       "file.\nskerrow: cannot open callers log 'missing.log': No such file or directory\n"},
      {"callers log is a directory",
       {"bbs.cfg"},
       "BBS\n.\nuploads.bbs\n",
       3,
       "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
       "file.\nskerrow: cannot open callers log '.': Is a directory\n"},
      {"bulletin directory is a file",
       {"bbs.cfg"},
       "BBS\ncallers.log\ncallers.log/x.bbs\n",
       4,
       "skerrow: cannot write bulletin 'callers.log/x.bbs': Not a directory\n"},
      {"bulletin path is a directory",
       {"bbs.cfg"},
       "BBS\ncallers.log\nsub\n",
       4,
       "skerrow: cannot write bulletin 'sub': Is a directory\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("callers.log", kLog);
    dir.Write("uploads.bbs", kOldBulletin);
    if (!c.config.empty()) dir.Write("bbs.cfg", c.config);
    const std::vector<std::string> before = dir.Names();

    const Finished run = RunSkerrow({c.arguments, dir.path()});
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.standard_error.substr(0, c.error.size()), c.error) << c.what;
    EXPECT_EQ(run.standard_output, "") << c.what;
    EXPECT_EQ(dir.Read("uploads.bbs"), kOldBulletin) << c.what;
    EXPECT_EQ(dir.Names(), before) << c.what;
    EXPECT_TRUE(fs::is_empty(dir.path() / "sub")) << c.what;
  }
}

TEST_F(Run, BulletinThatCannotBeWrittenInFullLeavesTheOldOneIntact) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  dir_.Write("uploads.bbs", kOldBulletin);
  // The bulletin is over 1 KiB; the limit lets the run read but not write that much.
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir_.path(), 1024});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error, "skerrow: cannot write bulletin 'uploads.bbs': File too large\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), kOldBulletin);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
}

TEST_F(Run, FullListRingsTwiceOnStandardOutput) {
  std::string log = "* x Sam Sysop logs on at 01/02/03\n";
  for (int i = 0; i < 16; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1 bytes\n";
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", log);
  const Finished run = Skerrow({"bbs.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_output, "\a\a");
}

TEST_F(Run, LogOverTheSizeLimitIsWarnedOfAndReadWhole) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  for (const std::size_t size : {1'500'000u, 1'500'001u}) {
    dir_.Write("callers.log", kLog + std::string(size - kLog.size(), ' '));
    const Finished run = Skerrow({"bbs.cfg"});
    EXPECT_EQ(run.status, 0) << size;
    EXPECT_EQ(
        run.standard_error,
        size > 1'500'000 ? "skerrow: Warning: Your CALLERS.LOG file is over 1.5 megabytes!\n" : "")
        << size;
    EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows)) << size;
  }
}

TEST_F(Run, LogThatIsNoOrdinaryFileIsReportedAndReadAllTheSame) {
  dir_.Write("bbs.cfg", "BBS\n/dev/null\nuploads.bbs\n");
  const Finished run = Skerrow({"bbs.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_error,
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", {}));
}

TEST_F(Run, InterruptedRunLeavesNoTraceAndDoesNotSucceed) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.fifo\nuploads.bbs\n");
    dir.Write("uploads.bbs", kOldBulletin);
    ASSERT_EQ(mkfifo((dir.path() / "callers.fifo").c_str(), 0600), 0);
    SkerrowProcess run({{"bbs.cfg"}, dir.path()});
    // The run waits at the FIFO for a writer that never comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Send(signal_number);
    const Finished finished = run.Wait();
    EXPECT_EQ(finished.signal, signal_number);
    EXPECT_EQ(dir.Read("uploads.bbs"), kOldBulletin);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bbs.cfg", "callers.fifo", "uploads.bbs"}));
  }
}

}  // namespace
}  // namespace skerrow::testing
