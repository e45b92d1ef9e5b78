// The whole program on real files: exit statuses, messages and the bytes it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// Two callers and four upload lines in the order the callers logged on. The bad CRC line is there
// to be left out: TETRIS.ZIP has no row in kLogRows. Each upload belongs to the caller line above
// it.
const std::string kLog =
    "*** Caller: Ada Brightwater logged on 19:04:12 12/01/26\r\n"
    "    Uploaded file: DOOMWAD.ZIP, 120388 bytes\r\n"
    "    Uploaded (bad CRC): TETRIS.ZIP, 0 bytes\r\n"
    "*** Caller: Bo Flint logged on 07:45:51 12/02/26\r\n"
    "    Uploaded file: QEDIT42.ZIP, 61200 bytes\r\n"
    "    Uploaded file: ANSIART.LZH, 14002 bytes\r\n";

// What a run must list for kLog, oldest first. An upload takes its name and date from the last
// caller line before it, so QEDIT42.ZIP and ANSIART.LZH share Bo Flint and 12/02/26. The space
// after each caller's name is part of the expected value; dropping it here makes the comparisons
// fail.
const std::vector<Row> kLogRows = {
    {"DOOMWAD.ZIP", "Ada Brightwater ", "12/01/26"},
    {"QEDIT42.ZIP", "Bo Flint ", "12/02/26"},
    {"ANSIART.LZH", "Bo Flint ", "12/02/26"},
};

// Put at the bulletin's path before runs that must not replace it. Reading back exactly these
// bytes shows that the file was neither rewritten nor cut short.
const std::string kOldBulletin = "the old bulletin, which must survive\r\n";

class Run : public ::testing::Test {
 protected:
  // Runs the program in the scratch directory, so the relative paths in the arguments and in the
  // configurations resolve there. Tests that need a wrapper, a limit or another user fill a Start
  // themselves and call RunSkerrow.
  Finished Skerrow(std::vector<std::string> arguments) {
    return RunSkerrow({std::move(arguments), dir_.path()});
  }
  // GoogleTest builds a new fixture for each TEST_F, so no files carry over between tests. Tests
  // that loop over cases and need a clean directory for each one make their own inside the loop.
  ScratchDirectory dir_;
};

TEST_F(Run, CompleteRunWritesTheBulletinAndNothingElse) {
  dir_.Write("bbs.cfg", "The Driftwood Node\r\ncallers.log\r\nuploads.bbs\r\n");
  dir_.Write("callers.log", kLog);
  // Arguments after the configuration's path must have no effect: status 0 and an empty standard
  // error show that they cause neither an error nor a warning.
  const Finished run = Skerrow({"bbs.cfg", "ignored", "arguments"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("The Driftwood Node", kLogRows));
  // Written under the path as given: the directory holds no upper-cased twin, no leftovers.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
}

// One configuration as each editor saves it, with a directory of a non-ASCII name: the title
// is code page 437 bytes whatever the file's encoding; the paths are the file system's names.
TEST(RunConfiguration, EveryWayAnEditorSavesItReadsRight) {
  struct Case {
    std::string what;
    std::string name;       // line 1 as saved
    std::string directory;  // the log's directory, as saved and as the file system names it
    std::string mark;
    std::string title;  // the title's bytes in the bulletin
  };
  // The letter C3 A9 in UTF-8 is the single byte 82 in code page 437, and E2 98 95 has no
  // counterpart there, so it becomes '?'. A lone 82 or E9 is not valid UTF-8, so those titles pass
  // through byte for byte. The directory's literal is split before "cher" because a hex escape
  // takes as many hex digits as follow: unsplit, the 'c' would be read as part of \xbc.
  const std::vector<Case> cases = {
      {"UTF-8 with the mark", "Caf\xc3\xa9 \xe2\x98\x95",
       "B\xc3\xbc"
       "cher",
       "\xef\xbb\xbf", "Caf\x82 ?"},
      {"UTF-8 without the mark", "Caf\xc3\xa9 Node",
       "B\xc3\xbc"
       "cher",
       "", "Caf\x82 Node"},
      {"code page 437", "Caf\x82 Node", "logs", "", "Caf\x82 Node"},
      {"code page 1252 with ASCII paths, its bytes as code page 437 ones", "Caf\xe9 Node", "logs",
       "", "Caf\xe9 Node"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    // Made with the same bytes that go into the configuration. If the program converted the path
    // to code page 437 as it does the title, it would look for a directory that does not exist and
    // the run would fail.
    fs::create_directory(dir.path() / c.directory);
    dir.Write(c.directory + "/callers.log", kLog);
    dir.Write("bbs.cfg",
              c.mark + c.name + "\r\n" + c.directory + "/callers.log\r\nuploads.bbs\r\n");
    const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.standard_error;
    EXPECT_EQ(dir.Read("uploads.bbs"), ExpectedBulletin(c.title, kLogRows)) << c.what;
  }
}

TEST(RunConfiguration, Utf16IsRefusedWithWhatToDo) {
  ScratchDirectory dir;
  dir.Write("callers.log", kLog);
  dir.Write("uploads.bbs", kOldBulletin);
  // The two byte orders of the UTF-16 mark. Both must give the same refusal, with the old bulletin
  // untouched.
  for (const std::string mark : {"\xff\xfe", "\xfe\xff"}) {
    // The length is given because the text holds zero bytes: built from the bare literal, the
    // string would end after the first 'B'.
    dir.Write("bbs.cfg", mark + std::string("B\0B\0S\0\n\0", 8));
    const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standard_error,
              "skerrow: configuration file 'bbs.cfg': is UTF-16; save it as UTF-8\n");
    EXPECT_EQ(dir.Read("uploads.bbs"), kOldBulletin);
  }
}

TEST_F(Run, ExistingBulletinIsReplacedWholeAndKeepsItsPermissions) {
  dir_.Write("bbs.cfg", "BBS\nsub/callers.log\nsub/uploads.bbs\n");
  fs::create_directory(dir_.path() / "sub");
  dir_.Write("sub/callers.log", kLog);
  // Filler that appears nowhere in the expected bulletin: if the run wrote over the old file in
  // place without cutting it, leftover x's after a shorter bulletin would fail the comparison.
  const auto bulletin = dir_.Write("sub/uploads.bbs", std::string(5000, 'x'));
  // A mode that a new file would not get under the common umask 022, which gives 0644. Finding
  // 0640 afterwards then means that the mode was taken over from the old bulletin.
  fs::permissions(bulletin, fs::perms(0640));
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  EXPECT_EQ(dir_.Read("sub/uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
  EXPECT_EQ(fs::status(bulletin).permissions(), fs::perms(0640));
}

TEST_F(Run, NewBulletinGetsTheUsualPermissions) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  // The umask can only be read by setting it, so it is set to 022 and put back at once. It must be
  // back before the run starts, since a child process inherits it and the expected mode is worked
  // out from it: with 022, 0666 becomes 0644.
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  EXPECT_EQ(fs::status(dir_.path() / "uploads.bbs").permissions(), fs::perms(0666 & ~mask));
}

TEST_F(Run, SymbolicLinkAsBulletinPathReplacesItsTarget) {
  fs::create_directory(dir_.path() / "display");
  dir_.Write("display/real.bbs", kOldBulletin);
  // The link's text is relative to the directory that holds the link, so it leads to
  // display/real.bbs inside the scratch directory.
  fs::create_symlink("display/real.bbs", dir_.path() / "uploads.bbs");
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  ASSERT_EQ(Skerrow({"bbs.cfg"}).status, 0);
  // A rename onto the path as given would put an ordinary file where the link was and leave the
  // target old. The link must remain and its target must hold the new bulletin.
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "uploads.bbs"));
  EXPECT_EQ(dir_.Read("display/real.bbs"), ExpectedBulletin("BBS", kLogRows));
  // Names() gives the top level only, in sorted order: "display" is listed but the file in it is
  // not.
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
  // The status tells which step failed: 1 for usage, 2 for the configuration, 3 for the callers
  // log, 4 for the bulletin. /dev/zero gives neither a line end nor an end of file, and the 64 MiB
  // word has no break, so both pass only if the reading of a path is bounded. The 5000-character
  // path is over Linux's limit of 4096.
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
      {"configuration ends before the paths",
       {"bbs.cfg"},
       "BBS\n",
       2,
       "skerrow: configuration file 'bbs.cfg': ends before the callers log and bulletin paths\n"},
      {"configuration has no bulletin path",
       {"bbs.cfg"},
       "BBS\ncallers.log\n",
       2,
       "skerrow: configuration file 'bbs.cfg': has no bulletin path after the callers log's\n"},
      {"an ambiguous option",
       {"--c", "bbs.cfg"},
       "",
       1,
       "skerrow: option '--c' is ambiguous; possibilities: '--check' '--color'\n"},
      {"path too long",
       {"bbs.cfg"},
       "BBS\n" + std::string(5000, 'p') + "\nuploads.bbs\n",
       2,
       "skerrow: configuration file 'bbs.cfg': a path is longer"},
      {"configuration that never ends",
       {"/dev/zero"},
       "",
       2,
       geteuid() == 0  // which anybody may write
           ? "skerrow: configuration file '/dev/zero': its group or others may write it; a run "
             "as root takes its settings only from a file that root alone may change\n"
           : "skerrow: configuration file '/dev/zero': a path is longer than the system "
             "accepts\n"},
      {"configuration of one word of 64 MiB",
       {"bbs.cfg"},
       "BBS\n" + std::string(std::size_t{64} << 20, 'w'),
       2,
       "skerrow: configuration file 'bbs.cfg': a path is longer than the system accepts\n"},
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
    // Each case gets a directory of its own, stocked with a good log, an old bulletin and an empty
    // "sub", so that the case's own arguments and configuration are what makes the run fail.
    ScratchDirectory dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("callers.log", kLog);
    dir.Write("uploads.bbs", kOldBulletin);
    if (!c.config.empty()) dir.Write("bbs.cfg", c.config);
    // Taken once the configuration is written, so that any difference after the run is the run's
    // doing.
    const std::vector<std::string> before = dir.Names();

    const Finished run = RunSkerrow({c.arguments, dir.path()});
    EXPECT_EQ(run.status, c.status) << c.what;
    // Only the start is compared, since a case may give just the beginning of its message, as "a
    // path is longer" does. When standard error is shorter than that, substr returns what there is
    // and the comparison fails.
    EXPECT_EQ(run.standard_error.substr(0, c.error.size()), c.error) << c.what;
    EXPECT_EQ(run.standard_output, "") << c.what;
    EXPECT_EQ(dir.Read("uploads.bbs"), kOldBulletin) << c.what;
    EXPECT_EQ(dir.Names(), before) << c.what;
    // Names() does not look into subdirectories, so a temporary file left in "sub" by the case
    // that names it as the bulletin would show only here.
    EXPECT_TRUE(fs::is_empty(dir.path() / "sub")) << c.what;
  }
}

TEST_F(Run, BulletinThatCannotBeWrittenInFullLeavesTheOldOneIntact) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  dir_.Write("uploads.bbs", kOldBulletin);
  // The bulletin is over 1 KiB; the limit lets the run read but not write that much.
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir_.path(), 1024});
  // Writing past a file size limit raises SIGXFSZ, which by default kills the process. Status 4
  // with the system's "File too large" means that the write failed as an ordinary error and the
  // program got to report it.
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error, "skerrow: cannot write bulletin 'uploads.bbs': File too large\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), kOldBulletin);
  // The part that was written before the limit struck must be gone as well: no temporary file
  // stays beside the old bulletin.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
}

TEST_F(Run, UnknownOptionIsAUsageErrorThatTouchesNothing) {
  // Each pair holds the arguments and the option that the message must name. After a valid -q the
  // search goes on to --bogus, and in the cluster -qx the q is accepted, so the message names -x
  // rather than -qx.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "--bogus"},
      {{"-x", "bbs.cfg"}, "-x"},
      {{"-q", "--bogus", "bbs.cfg"}, "--bogus"},
      {{"-qx"}, "-x"},
  };
  for (const auto& [arguments, option] : cases) {
    ScratchDirectory dir;
    dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
    dir.Write("callers.log", kLog);
    // This file is named like the option and holds a usable configuration. A program that took the
    // unknown option for a path would run to the end with status 0 and create uploads.bbs, which
    // the checks on the status and on Names() would both catch.
    dir.Write(option, "BBS\ncallers.log\nuploads.bbs\n");  // what must not be taken as CONFIG
    const std::vector<std::string> before = dir.Names();
    const Finished run = RunSkerrow({arguments, dir.path()});
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.standard_error,
              "skerrow: unknown option '" + option + "'\nTry 'skerrow --help'.\n");
    EXPECT_EQ(run.standard_output, "") << option;
    EXPECT_EQ(dir.Names(), before) << option;
  }
}

TEST_F(Run, UnknownBulletinFormatIsAUsageErrorThatTouchesNothing) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  const std::vector<std::string> before = dir_.Names();
  // "ans" is the beginning of the valid "ansi", yet it must be refused: a format has to be given
  // in full.
  const Finished run = RunSkerrow({{"--format=ans", "bbs.cfg"}, dir_.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.standard_error,
      "skerrow: invalid argument 'ans' for '--format' (codes, pcboard, ansi, plain, pipe or json)\n"
      "Try 'skerrow --help'.\n");
  // There was no uploads.bbs before the run, so an unchanged list also means that none was created
  // in some default format.
  EXPECT_EQ(dir_.Names(), before);
}

TEST_F(Run, DoubleDashEndsTheOptions) {
  dir_.Write("-odd.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  // Without "--" the name would be read as a cluster of options because of its leading dash. The
  // -q before it is still taken as an option.
  const Finished run = Skerrow({"-q", "--", "-odd.cfg"});
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
}

TEST_F(Run, QuietRunReportsErrorsButNoWarnings) {
  dir_.Write("big.cfg", "BBS\nbig.log\nuploads.bbs\n");
  // The spaces alone exceed the 1,500,000 bytes up to which no warning is given, so without -q
  // this log would be warned of. They follow the last line end and add no rows.
  dir_.Write("big.log", kLog + std::string(1'500'001, ' '));
  dir_.Write("missing.cfg", "BBS\nmissing.log\nuploads.bbs\n");
  // /dev/null opens and reads as empty but is no ordinary file. Without -q it draws the
  // missing-log message although the run succeeds, which makes it fit to show that -q silences
  // that message too.
  dir_.Write("null.cfg", "BBS\n/dev/null\nnull.bbs\n");

  const Finished big = Skerrow({"-q", "big.cfg"});
  EXPECT_EQ(big.status, 0);
  EXPECT_EQ(big.standard_error, "") << "no size warning";
  EXPECT_EQ(big.standard_output, "");
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));

  const Finished null = Skerrow({"--quiet", "null.cfg"});
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.standard_error, "") << "no missing-log message";
  EXPECT_EQ(dir_.Read("null.bbs"), ExpectedBulletin("BBS", {}));

  // A log that cannot be opened normally gives two lines, the missing-log message and the error.
  // With -q the first goes and the second stays, and the status is still 3.
  const Finished missing = Skerrow({"-q", "missing.cfg"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.standard_error,
            "skerrow: cannot open callers log 'missing.log': No such file or directory\n")
      << "the error, without the missing-log message before it";

  // A usage error is not silenced either: -q changes neither its text nor its status.
  const Finished no_config = Skerrow({"-q"});
  EXPECT_EQ(no_config.status, 1);
  EXPECT_EQ(no_config.standard_error, "skerrow: You didn't specify a config file! See the docs!\n");
}

TEST_F(Run, FailedPathHintsAtALineOneThatRanIntoThePaths) {
  const std::string long_name = "The Driftwood Node of the North Coast";  // 37 characters
  // Expected directly after the system's error text, on the same line, which is why the first two
  // cases below have no line end of their own.
  const std::string hint =
      " (line 1 of 'bbs.cfg' is longer than 30 characters; its rest was read as the callers "
      "log's path)\n";
  dir_.Write("callers.log", kLog);
  struct Case {
    std::string config;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {long_name + "\ncallers.log\nuploads.bbs\n", 3,
       "skerrow: cannot open callers log 'h': No such file or directory" + hint},
      {std::string(30, 'N') + " callers.log\nsub/uploads.bbs\n", 4,
       "skerrow: cannot write bulletin 'sub/uploads.bbs': No such file or directory" + hint},
      {std::string(30, 'N') + "   \nmissing.log\nuploads.bbs\n", 3,
       "skerrow: cannot open callers log 'missing.log': No such file or directory\n"},
      {"Short\nmissing.log\nuploads.bbs\n", 3,
       "skerrow: cannot open callers log 'missing.log': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    dir_.Write("bbs.cfg", c.config);
    // With -q the missing-log message stays away, so standard error is the one error line and can
    // be compared whole. The hint belongs to the error and is printed all the same.
    const Finished run = Skerrow({"-q", "bbs.cfg"});
    EXPECT_EQ(run.status, c.status) << c.config;
    EXPECT_EQ(run.standard_error, c.error) << c.config;
  }
}

TEST_F(Run, OutOfMemoryIsAFailedStepNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here leaves";
#endif
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  std::vector<int> statuses;
  // From too little to load the program at all to enough for the whole run.
  for (rlim_t limit = 2 << 20; limit <= 12 << 20; limit += 16 << 10) {
    // Put back before each of the 641 runs (2 MiB to 12 MiB in steps of 16 KiB), because a run
    // that succeeds replaces it and the next failing run would then be compared with the wrong
    // bytes.
    dir_.Write("uploads.bbs", kOldBulletin);
    Start start{{"bbs.cfg"}, dir_.path()};
    start.address_space_limit = limit;
    const Finished run = RunSkerrow(start);
    const std::string what = std::to_string(limit >> 10) + " KiB: " + run.standard_error;
    // 127: the system's loader could not start the program in so little (skerrow never ends so).
    if (run.status == 127) continue;
    // An allocation failure that nobody catches ends a C++ program through abort, which shows up
    // here as a signal instead of an exit status.
    ASSERT_EQ(run.signal, 0) << what;
    statuses.push_back(run.status);
    if (run.status == 0) {
      EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows)) << what;
    } else {
      // Memory may run out while reading the configuration, reading the log or writing the
      // bulletin, so any of the three statuses will do. Status 1 will not, since the arguments are
      // right.
      EXPECT_TRUE(run.status >= 2 && run.status <= 4) << what;
      EXPECT_TRUE(run.standard_error.ends_with("out of memory\n")) << what;
      EXPECT_EQ(dir_.Read("uploads.bbs"), kOldBulletin) << what;
    }
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}))
        << what;
  }
  // If no limit had let the program start, the loop would have checked nothing, and front() and
  // back() of an empty vector are undefined. The ASSERT stops the test before they are called.
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), 0) << "the last limit is enough for a whole run";
  // Together with the line above, this shows that the range spans both outcomes. If the program
  // came to need much more or less memory, the loop could pass without testing a failure, or
  // without a success.
  EXPECT_NE(statuses.front(), 0) << "the first limits that start the program run out";
}

TEST_F(Run, PreviewShowsTheBulletinAndTouchesNoFile) {
  const std::string example = ReadBytes(fs::path(SKERROW_SOURCE) / "examples/callers.log");
  struct Case {
    std::string what;
    std::string bulletin_path;
  };
  // A normal run could not write to some of these paths, such as the directory or the one below a
  // missing directory. A preview must succeed for each of them with the same output, so the
  // bulletin's path has no bearing on it.
  const std::vector<Case> cases = {
      {"an existing bulletin", "uploads.bbs"},
      {"a new bulletin", "new.bbs"},
      {"a directory", "sub"},
      {"a missing directory", "nowhere/uploads.bbs"},
      {"the callers log itself", "callers.log"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("bbs.cfg", "The Driftwood Node\ncallers.log\n" + c.bulletin_path + "\n");
    dir.Write("callers.log", example);
    dir.Write("uploads.bbs", kOldBulletin);
    const std::vector<std::string> before = dir.Names();
    // The option before the configuration's path or after it, as GNU programs take it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--preview", "bbs.cfg"}, {"bbs.cfg", "--preview"}}) {
      const Finished run = RunSkerrow({arguments, dir.path()});
      EXPECT_EQ(run.status, 0) << c.what << ": " << run.standard_error;
      EXPECT_EQ(run.standard_output, ReadBytes(fs::path(SKERROW_FIXTURES) / "example-preview.txt"))
          << c.what << ": not a terminal, so no colours, and no bells";
      EXPECT_EQ(run.standard_error, "") << c.what;
      EXPECT_EQ(dir.Names(), before) << c.what;
      // The contents are compared as well as the names, since a bulletin rewritten in place would
      // leave the list of names as it was.
      EXPECT_EQ(dir.Read("uploads.bbs"), kOldBulletin) << c.what;
      EXPECT_TRUE(fs::is_empty(dir.path() / "sub")) << c.what;
    }
  }
}

TEST_F(Run, CheckEndsAsTheRunWouldAndChangesNothing) {
  const std::string example = ReadBytes(fs::path(SKERROW_SOURCE) / "examples/callers.log");
  struct Case {
    std::string what;
    std::string bulletin_path;
    int status;
  };
  // The expected status holds for the check and for the real run alike. An empty bulletin path
  // marks the case whose log is missing; the configuration then names missing.log and an ordinary
  // bulletin path. The link's case depends on the user: only a run as root refuses it.
  const std::vector<Case> cases = {
      {"the example", "uploads.bbs", 0},
      {"a first bulletin", "new.bbs", 0},
      {"a directory the run may not write", "ro/uploads.bbs", 4},
      {"a missing directory", "nowhere/uploads.bbs", 4},
      {"a link the run refuses", "sticky/evil.bbs", geteuid() == 0 ? 4 : 0},
      {"a missing callers log", "", 3},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    // Lets user 65534, as whom one case runs when the tests run as root, enter the directory and
    // read the files in it.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(dir.path() / "ro");
    dir.Write("ro/uploads.bbs", kOldBulletin);
    // Write permission is taken away only after the bulletin is in place; the other way round, an
    // ordinary user could not create it.
    fs::permissions(dir.path() / "ro", fs::perms(0555));
    fs::create_directory(dir.path() / "sticky");
    fs::permissions(dir.path() / "sticky", fs::perms(01777));
    fs::create_symlink(dir.path() / "uploads.bbs", dir.path() / "sticky/evil.bbs");
    if (geteuid() == 0) {
      // Another user's link in a sticky directory, which a run as root does not follow.
      ASSERT_EQ(lchown((dir.path() / "sticky/evil.bbs").c_str(), 65534, 65534), 0);
    }
    const std::string log = c.bulletin_path.empty() ? "missing.log" : "callers.log";
    dir.Write("bbs.cfg", "BBS\n" + log + "\n" +
                             (c.bulletin_path.empty() ? "uploads.bbs" : c.bulletin_path) + "\n");
    dir.Write("callers.log", example);
    dir.Write("uploads.bbs", kOldBulletin);
    Start start{{"--check", "bbs.cfg"}, dir.path()};
    // Root may write anywhere: the directory it may not write is tried as another user.
    if (c.bulletin_path == "ro/uploads.bbs" && geteuid() == 0) start.user = 65534;
    // Taken after the last setup step, and compared right after the check and before the real run,
    // which may well change the tree.
    const std::string before = TreeState(dir.path());
    const Finished check = RunSkerrow(start);
    EXPECT_EQ(check.status, c.status) << c.what << ": " << check.standard_error;
    EXPECT_EQ(TreeState(dir.path()), before) << c.what << ": the check changed the tree";
    if (c.status == 0) {
      EXPECT_TRUE(check.standard_output.starts_with("skerrow: check passed: ")) << c.what;
    }
    // The run itself ends the same way, with the same messages.
    start.arguments = {"bbs.cfg"};
    // The same Start is used again with only the arguments changed, so the directory and the user
    // are those of the check. This run has to come second: a bulletin it wrote would change what
    // the check finds.
    const Finished run = RunSkerrow(start);
    EXPECT_EQ(run.status, check.status) << c.what;
    EXPECT_EQ(run.standard_error, check.standard_error) << c.what;
    fs::permissions(dir.path() / "ro", fs::perms(0755));  // so that it can be removed
  }
}

TEST_F(Run, PreviewFailsAndWarnsAsARunDoes) {
  dir_.Write("bbs.cfg", "BBS\nmissing.log\nuploads.bbs\n");
  const Finished missing = Skerrow({"-p", "bbs.cfg"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.standard_output, "");
  EXPECT_EQ(missing.standard_error,
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\nskerrow: cannot open callers log 'missing.log': No such file or directory\n");

  dir_.Write("big.cfg", "BBS\nbig.log\nuploads.bbs\n");
  dir_.Write("big.log", kLog + std::string(1'500'001, ' '));
  // Standard output is not a terminal here, so the colours appear only because --color=always asks
  // for them. -q drops the size warning that this log would otherwise give.
  const Finished big = Skerrow({"-p", "-q", "--color=always", "big.cfg"});
  EXPECT_EQ(big.status, 0);
  EXPECT_EQ(big.standard_error, "");
  EXPECT_TRUE(big.standard_output.starts_with("\x1b[0;95m                      BBS last 15"));
  // E2 89 A1 is one character in UTF-8. The colour reset after it must be the very last thing
  // written, or a terminal would stay coloured after the preview.
  EXPECT_TRUE(big.standard_output.ends_with("\n\xe2\x89\xa1\n\x1b[0m"));
  // Neither the failed preview nor the successful one created uploads.bbs, the path that both
  // configurations name.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bbs.cfg", "big.cfg", "big.log"}));
}

TEST_F(Run, FullListRingsNoBellWithoutATerminal) {
  std::string log = "* x Sam Sysop logs on at 01/02/03\n";
  // Sixteen uploads, one more than the 15 that the bulletin's heading speaks of, so that the list
  // is full.
  for (int i = 0; i < 16; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1 bytes\n";
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("callers.log", log);
  const Finished run = Skerrow({"bbs.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_output, "") << "a bell that nobody hears is mail from cron";
  EXPECT_EQ(run.standard_error, "");
}

TEST_F(Run, LogOverTheSizeLimitIsWarnedOfAndReadWhole) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  // The limit itself and one byte more: 1,500,000 bytes pass in silence and 1,500,001 draw the
  // warning. The bulletin must be the same for both, so the log is not cut at the limit.
  for (const std::size_t size : {1'500'000u, 1'500'001u}) {
    // Padded so that the file has exactly `size` bytes; the log's own length is taken off first.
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
  // The message is the one a missing log gives, but here the run goes on: /dev/null can be read,
  // holds no uploads, and yields a bulletin without rows and status 0.
  const Finished run = Skerrow({"bbs.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standard_error,
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", {}));
}

// A FIFO log: its writer may come after the run opened it, and may write nothing.
TEST_F(Run, LogThatIsAFifoIsReadWholeFromAWriterThatComesLater) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  const fs::path fifo = dir_.path() / "callers.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& written : {kLog, std::string()}) {
    // Put back for both rounds. In the round where the writer sends nothing the old bulletin must
    // still be replaced, by one without rows: a writer that came and went counts as an empty log.
    dir_.Write("uploads.bbs", "old\r\n");
    // Starts the program without waiting for its end, unlike RunSkerrow, so that the test can play
    // the writer while the run is under way.
    SkerrowProcess run({{"bbs.cfg"}, dir_.path()});
    // The writer comes once the run waits for it, in the poll after its open.
#ifdef SYS_poll
    ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_poll));
#else
    ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_ppoll));
#endif
    {
      // Opening a FIFO for writing blocks until someone has it open for reading, which the wait
      // above has made sure of. The inner block closes it again before run.Wait(): the reader sees
      // the end of the file only when the last writer is gone, so with the stream still open both
      // sides would wait for each other.
      std::ofstream writer(fifo, std::ios::binary);
      writer << written;
    }
    const Finished finished = run.Wait();
    EXPECT_EQ(finished.status, 0) << finished.standard_error;
    EXPECT_EQ(dir_.Read("uploads.bbs"),
              ExpectedBulletin("BBS", written.empty() ? std::vector<Row>{} : kLogRows));
  }
}

TEST_F(Run, LogThatIsAFifoNobodyWritesToFailsAfterAWhileAndReplacesNothing) {
  dir_.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  dir_.Write("uploads.bbs", "old\r\n");
  ASSERT_EQ(mkfifo((dir_.path() / "callers.log").c_str(), 0600), 0);
  SkerrowProcess run({{"bbs.cfg"}, dir_.path()});
  Finished finished;
  // The 30 seconds are the test's own bound, not the time the program waits. A run that waited for
  // ever would fail here instead of hanging the test.
  ASSERT_TRUE(run.WaitFor(std::chrono::seconds(30), &finished)) << "the run waits for a while";
  // Differs from a writer that comes and sends nothing, which gives status 0 and an empty
  // bulletin: with no writer at all the log counts as not opened.
  EXPECT_EQ(finished.status, 3);
  EXPECT_EQ(finished.standard_error,
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\nskerrow: cannot open callers log 'callers.log': no program writes to it\n");
  EXPECT_EQ(dir_.Read("uploads.bbs"), "old\r\n");
}

TEST(RunPaths, FortyLinksAreFollowedAndOneMoreIsALoop) {
  // Linux itself follows at most 40 links in one path, and the program must draw the line at the
  // same place and with the system's own message.
  for (const int links : {40, 41}) {
    ScratchDirectory dir;
    dir.Write("callers.log", kLog);
    dir.Write("bbs.cfg", "BBS\nlink1\nuploads.bbs\n");
    for (int i = 1; i <= links; ++i) {
      // Builds a chain: link1 leads to link2 and so on, and the last one to callers.log. Opening
      // link1 therefore follows exactly `links` links.
      const std::string to = i == links ? "callers.log" : "link" + std::to_string(i + 1);
      fs::create_symlink(to, dir.path() / ("link" + std::to_string(i)));
    }
    const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
    if (links == 40) {
      EXPECT_EQ(run.status, 0) << run.standard_error;
      EXPECT_EQ(dir.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
    } else {
      EXPECT_EQ(run.status, 3);
      EXPECT_TRUE(run.standard_error.ends_with(
          "skerrow: cannot open callers log 'link1': Too many levels of symbolic links\n"))
          << run.standard_error;
    }
  }
}

// The number, from 1, of the first openat(2) of ".." in `trace`, strace's output.
int FirstOpenOfParent(const std::string& trace) {
  // Counts only the lines that start with "openat(", so that the result can serve as the `when=`
  // number of strace's injection, which also counts from 1. If the second such line opens "..",
  // the result is 2. The pattern includes the quotes and both commas, so a longer path that merely
  // contains ".." does not match. 0 means that there was none.
  int count = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("openat(")) continue;
    ++count;
    if (line.find(", \"..\", ") != std::string::npos) return count;
  }
  return 0;
}

TEST(RunPaths, ADirectoryMovedAwayWhileTheWalkStandsInItLeadsNowhere) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace";
  ScratchDirectory dir;
  dir.Write("callers.log", kLog);
  // The path goes down into a/b and back up, so it means a/uploads.bbs as long as "b" stays where
  // it is. The step up is the moment this test is after.
  dir.Write("bbs.cfg", "BBS\ncallers.log\na/b/../uploads.bbs\n");
  fs::create_directories(dir.path() / "a/b");
  fs::create_directory(dir.path() / "elsewhere");
  dir.Write("a/uploads.bbs", kOldBulletin);
  // LeakSanitizer, where the build has it, cannot work under a tracer.
  const std::vector<std::string> strace = {
      "env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-qq", "-e", "trace=openat"};
  // Which openat steps up: the same program and options open the same files in the same order.
  Start traced{{"bbs.cfg"}, dir.path()};
  traced.wrapper = strace;
  traced.wrapper.insert(traced.wrapper.end(), {"-o", (dir.path() / "trace").string(), "--"});
  // A full run that succeeds and so replaces a/uploads.bbs, which is why the old bulletin is
  // written again below before the second run.
  ASSERT_EQ(RunSkerrow(traced).status, 0);
  const int nth = FirstOpenOfParent(dir.Read("trace"));
  fs::remove(dir.path() / "trace");
  // 0 would mean that no openat of ".." was seen, and there would be no call to hold in the second
  // run.
  ASSERT_GT(nth, 0);
  dir.Write("a/uploads.bbs", kOldBulletin);

  // The same run held there while "b" is moved away: its ".." is "elsewhere" now. strace
  // writes a call's start before the wait it adds, and its end after.
  const fs::path held_trace = dir.path() / "held.trace";
  Start held{{"bbs.cfg"}, dir.path()};
  held.wrapper = strace;
  // delay_enter is in microseconds, so the chosen openat is held for 3 seconds before the kernel
  // carries it out. That is the time the test has to notice it and move the directory.
  held.wrapper.insert(held.wrapper.end(),
                      {"-o", held_trace.string(), "-e",
                       "inject=openat:delay_enter=3000000:when=" + std::to_string(nth), "--"});
  SkerrowProcess run(held);
  // True while the last openat in the trace is the one of ".." and has no " = " after it, which
  // strace writes with the result. The call has then begun but not returned. The file is looked
  // for first because strace may not have created it yet.
  const auto held_at_parent = [&] {
    const std::string trace = fs::exists(held_trace) ? ReadBytes(held_trace) : "";
    const std::size_t last = trace.rfind("openat(");
    return last != std::string::npos && trace.find(", \"..\", ", last) != std::string::npos &&
           trace.find(" = ", last) == std::string::npos;
  };
  // Looks every 2 ms, far more often than the 3-second delay requires, and gives up after 10
  // seconds so that a run that is not held cannot block the test.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !held_at_parent() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(held_at_parent()) << ReadBytes(held_trace);
  // The walk already stands in "b", so the move does not stop it, but ".." of "b" now leads to
  // "elsewhere" instead of "a".
  fs::rename(dir.path() / "a/b", dir.path() / "elsewhere/b");
  const Finished finished = run.Wait();
  EXPECT_EQ(finished.status, 4);
  EXPECT_EQ(finished.standard_error,
            "skerrow: cannot write bulletin 'a/b/../uploads.bbs': '..' is not where the walk came "
            "from; refused\n");
  EXPECT_EQ(dir.Read("a/uploads.bbs"), kOldBulletin);
  // Neither place may get the new bulletin: "a" keeps its old one, and "elsewhere", where a walk
  // that trusted ".." would have written, stays without one.
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere/uploads.bbs"));
}

TEST_F(Run, LogPipedInAsStandardInputIsRead) {
  dir_.Write("bbs.cfg", "BBS\n/dev/stdin\nuploads.bbs\n");
  dir_.Write("callers.log", kLog);
  Start start{{"bbs.cfg"}, dir_.path()};
  // The program's path and its arguments follow the wrapper. sh -c takes the first word after the
  // script as $0 and the rest as $@, so the script runs the program with its own arguments and the
  // log piped in. A pipeline's status is that of its last command, so run.status is the program's
  // and not cat's.
  start.wrapper = {"sh", "-c", "cat callers.log | \"$0\" \"$@\""};
  const Finished run = RunSkerrow(start);
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(dir_.Read("uploads.bbs"), ExpectedBulletin("BBS", kLogRows));
}

}  // namespace
}  // namespace skerrow::testing
