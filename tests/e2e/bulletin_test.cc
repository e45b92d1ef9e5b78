// Whole runs on fixture logs of 0, 3, 15, 16 and 40 good uploads, checked byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// The fixtures give upload i (from 1) the name FILEii.ZIP, and every three uploads a new caller.
Row FixtureUpload(int i) {
  static const char* const kCallers[] = {
      "Ada Brightwater", "Bo Flint",    "Cora Wendt", "Dmitri Oblak",  "Eve Marsh",
      "Finn O'Rourke",   "Gus Hallett", "Hana Ito",   "Ivo Castellan", "June Parr",
      "Kit Moreau",      "Mo Adeyemi",  "Nell Varga", "Oskar Dahl"};
  const int caller = (i - 1) / 3;
  char file[32];
  char date[32];
  std::snprintf(file, sizeof file, "FILE%02d.ZIP", i);
  std::snprintf(date, sizeof date, "12/%02d/26", caller + 1);
  return {file, std::string(kCallers[caller % 14]) + " ", date};
}

TEST(Bulletin, ListsUploadsOldestFirstBelowFifteenAndNewestFirstFromThere) {
  for (const int uploads : {0, 3, 15, 16, 40}) {
    ScratchDirectory dir;
    const std::string log = "uploads-" + std::to_string(uploads) + ".log";
    fs::copy_file(fs::path(SKERROW_FIXTURES) / log, dir.path() / log);
    dir.Write("bbs.cfg", "Driftwood\r\n" + log + "\r\nlatest.bbs\r\n");

    std::vector<Row> rows;
    if (uploads < 15) {
      for (int i = 1; i <= uploads; ++i) rows.push_back(FixtureUpload(i));
    } else {
      for (int i = uploads; i > uploads - 15; --i) rows.push_back(FixtureUpload(i));
    }

    const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
    EXPECT_EQ(run.status, 0) << uploads << " uploads";
    EXPECT_EQ(run.standard_output, "") << uploads << " uploads: no terminal, no bells";
    EXPECT_EQ(dir.Read("latest.bbs"), ExpectedBulletin("Driftwood", rows)) << uploads << " uploads";
  }
}

TEST(Bulletin, EachFormatOfTheExampleHasItsExactBytes) {
  struct Case {
    std::vector<std::string> options;
    std::string fixture;
  };
  const std::vector<Case> cases = {
      {{}, "example-bulletin.bbs"},
      {{"--format=codes"}, "example-bulletin.bbs"},
      {{"--format=ansi"}, "example-bulletin.ans"},
      {{"--format", "plain"}, "example-bulletin.asc"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    for (const char* name : {"skerrow.cfg", "callers.log"}) {
      fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir.path() / name);
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back("skerrow.cfg");
    const Finished run = RunSkerrow({arguments, dir.path()});
    EXPECT_EQ(run.status, 0) << c.fixture << ": " << run.standard_error;
    EXPECT_EQ(dir.Read("uploads.bbs"), ReadBytes(fs::path(SKERROW_FIXTURES) / c.fixture))
        << c.fixture;
  }
}

TEST(Bulletin, NamesCarryNoEscapeSequenceIntoAnAnsiOrPlainBulletin) {
  ScratchDirectory dir;
  // A caller named with ESC, BEL and a colour code of its own, uploading a file whose name
  // holds a whole escape sequence.
  dir.Write("callers.log",
            "* Logon: Eve \x1b[2J\a@X8FMarsh logs on at 12/21/26\n"
            "Uploaded file: \x1b]0;X\a.ZIP, 1\n");
  dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.ans\n");
  const Finished run = RunSkerrow({{"--format=ansi", "bbs.cfg"}, dir.path()});
  ASSERT_EQ(run.status, 0) << run.standard_error;
  const std::string ansi = dir.Read("uploads.ans");
  for (std::size_t at = ansi.find('\x1b'); at != std::string::npos; at = ansi.find('\x1b', at + 1)) {
    EXPECT_TRUE(ansi.compare(at, 4, "\x1b[0m") == 0 || ansi.compare(at, 4, "\x1b[0;") == 0)
        << "an SGR sequence of its own at " << at;
    EXPECT_EQ(ansi.find_first_not_of("0123456789;", ansi.find('[', at) + 1),
              ansi.find('m', at))
        << "nothing but an SGR sequence at " << at;
  }
  EXPECT_NE(ansi.find("Eve ?[2J?\x1b[0;1;5;37;40mMarsh"), std::string::npos) << ansi;
  EXPECT_NE(ansi.find("?]0;X?.ZIP"), std::string::npos) << ansi;
  EXPECT_EQ(ansi.find('\a'), std::string::npos);
}

}  // namespace
}  // namespace skerrow::testing
