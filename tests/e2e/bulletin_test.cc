// Whole runs on fixture logs of 0, 3, 15, 16 and 40 good uploads, checked byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/expected_bulletin.h"
#include "e2e/skerrow_process.h"
#include "uploads/foreign_codes.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// The fixtures give upload i (from 1) the name FILEii.ZIP, and every three uploads a new caller.
Row FixtureUpload(int i) {
  static const char* const kCallers[] = {
      "Ada Brightwater", "Bo Flint",    "Cora Wendt", "Dmitri Oblak",  "Eve Marsh",
      "Finn O'Rourke",   "Gus Hallett", "Hana Ito",   "Ivo Castellan", "June Parr",
      "Kit Moreau",      "Mo Adeyemi",  "Nell Varga", "Oskar Dahl"};
  // Upload 16 gives 15 / 3 = 5, so "Finn O'Rourke" on 12/06/26; upload 40 gives 13, the last
  // caller, on 12/14/26.
  const int caller = (i - 1) / 3;
  char file[32];
  char date[32];
  std::snprintf(file, sizeof file, "FILE%02d.ZIP", i);
  std::snprintf(date, sizeof date, "12/%02d/26", caller + 1);
  return {file, std::string(kCallers[caller % 14]) + " ", date};
}

// The sizes surround the point where the order turns. UploadList::Organize() reverses the places
// while place 14 is unfilled, and the bulletin reads from 14 down, so 3 uploads come out as 1, 2,
// 3 while 15 come out as 15 to 1. With 16 and 40 the ring has turned and the oldest uploads have
// dropped out.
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

// Compares the whole file with a fixture per format, so an intended change to a writer's bytes
// needs its fixture changed too. Running without an option shares the fixture of "--format=codes",
// which pins codes as the default.
TEST(Bulletin, EachFormatOfTheExampleHasItsExactBytes) {
  struct Case {
    std::vector<std::string> options;
    std::string fixture;
  };
  const std::vector<Case> cases = {
      {{}, "example-bulletin.bbs"},
      {{"--format=codes"}, "example-bulletin.bbs"},
      {{"--format=pcboard"}, "example-bulletin.pcb"},
      {{"--format=ansi"}, "example-bulletin.ans"},
      {{"--format", "plain"}, "example-bulletin.asc"},
      {{"--format=pipe"}, "example-bulletin.pipe"},
      {{"--format=json"}, "example-bulletin.json"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    // The run writes uploads.bbs into the directory it works in, so it gets copies and leaves the
    // examples alone. That name stays the same in all formats.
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

// A log of hostile callers: terminal sequences, PCBoard's "@X" colours and "@CLS@" macro, pipe
// colours, ENiGMA's "%UN", a 30-byte name whose last '@' the writer's own code would close, and a
// date of codes; then Mystic's, WWIV's and Renegade's codes, a C1 control in UTF-8, and a file
// name whose LF would start a line with IcyBoard's and RIPscrip's commands.
const std::string kHostileLog =
    "*** Caller: \x1b[2J\a@X41 |04%UN logged on 19:04:12 12/21/26\n"
    "    Uploaded file: @CLS@.ZIP, 1 bytes\n"
    "    Uploaded file: \x1b]0;X\a.ZIP, 1 bytes\n"
    "*** Caller: AAAAAAAAAAAAAAAAAAAAAAAAAAAAA@ logged on 19:04:12 |07@CLS@\n"
    "    Uploaded file: |04%UN.ZIP, 1 bytes\n"
    "*** Caller: Mia |CL Mal |[J |{pausescr} logged on 19:04:12 12/22/26\n"
    "    Uploaded file: A|PNWAIT.ZIP, 1 bytes\n"
    "    Uploaded file: %cl^4%pa.ZIP, 1 bytes\n"
    "*** Caller: \xc2\x9b"
    "2J \xc2\x9d"
    "0;T\xc2\x9c logged on 19:04:12 12/23/26\n"
    "    Uploaded file: A\n!|*|e.ZIP, 1 bytes\n";

// Holds --preview to the same fixtures as the written files, so the two outputs can't drift apart,
// and compares the directory before and after the run.
TEST(Bulletin, APreviewOfAFormatShowsTheFilesBytesAndWritesNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"codes", "example-bulletin.bbs"}, {"pcboard", "example-bulletin.pcb"},
      {"ansi", "example-bulletin.ans"},  {"pipe", "example-bulletin.pipe"},
      {"plain", "example-bulletin.asc"}, {"json", "example-bulletin.json"},
  };
  for (const auto& [format, fixture] : cases) {
    ScratchDirectory dir;
    for (const char* name : {"skerrow.cfg", "callers.log"}) {
      fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir.path() / name);
    }
    const std::string before = TreeState(dir.path());
    const Finished run =
        RunSkerrow({{"--preview", "--format=" + format, "skerrow.cfg"}, dir.path()});
    EXPECT_EQ(run.status, 0) << format << ": " << run.standard_error;
    EXPECT_EQ(run.standard_output, ReadBytes(fs::path(SKERROW_FIXTURES) / fixture)) << format;
    EXPECT_EQ(TreeState(dir.path()), before) << format << ": the preview wrote a file";
  }
  if (std::system("python3 -c 'import json' 2>/dev/null") == 0) {
    ScratchDirectory dir;
    for (const char* name : {"skerrow.cfg", "callers.log"}) {
      fs::copy_file(fs::path(SKERROW_SOURCE) / "examples" / name, dir.path() / name);
    }
    // A pipeline's status is that of its last command, so the result is json.tool's verdict on the
    // output, not the exit code of the run itself.
    const std::string command = "cd '" + dir.path().string() + "' && '" SKERROW_BINARY
                                "' -p --format json skerrow.cfg | python3 -m json.tool >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the JSON preview parses";
  }
}

// Looks at each bulletin from two sides: FirstForeignCode() must find nothing, and the callers'
// texts must still be there with '?' for the bytes ShownText() replaces. Without the second check
// a bulletin that dropped the texts would pass. JSON isn't among the formats because it keeps the
// callers' bytes, as the next case shows.
TEST(Bulletin, NoCallersTextActsAsACodeInAnyFormat) {
  for (const std::string format : {"codes", "pcboard", "ansi", "pipe", "plain"}) {
    ScratchDirectory dir;
    dir.Write("callers.log", kHostileLog);
    dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.txt\n");
    const Finished run = RunSkerrow({{"--format=" + format, "bbs.cfg"}, dir.path()});
    ASSERT_EQ(run.status, 0) << run.standard_error;
    const std::string bulletin = dir.Read("uploads.txt");
    EXPECT_EQ(FirstForeignCode(format, bulletin), "") << format;
    // An LF let through from the last file name would raise the count to 21 and put its '!' at the
    // start of a line.
    EXPECT_EQ(std::count(bulletin.begin(), bulletin.end(), '\n'), 20) << format << ": 20 lines";
    for (const char* shown :
         {"?[2J??X41 ?04?UN ", "?CLS?.ZIP", "?]0;X?.ZIP", "?04?UN.ZIP",
          "AAAAAAAAAAAAAAAAAAAAAAAAAAAAA?", "?07?CLS?.", "Mia ?CL Mal ?[J ?{pausescr} ",
          "A?PNWAIT.ZIP", "?cl?4?pa.ZIP", "??2J ??0;T?? ", "A?!?*?e.ZIP"}) {
      EXPECT_NE(bulletin.find(shown), std::string::npos) << format << ": " << shown;
    }
  }
}

// Reads the JSON with an independent parser, since the texts must come back as the log holds them
// and not with '?'. The six uploads are fewer than 15, so they are listed oldest first.
TEST(Bulletin, JsonReadsBackAsTheUploadsTheLogHolds) {
  if (std::system("python3 -c 'import json' 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs python3 to read the JSON back";
  }
  ScratchDirectory dir;
  dir.Write("callers.log", kHostileLog);
  dir.Write("bbs.cfg", "Caf\x82 BBS\ncallers.log\nuploads.json\n");
  ASSERT_EQ(RunSkerrow({{"--format=json", "bbs.cfg"}, dir.path()}).status, 0);
  // Python's own reader, with each text written out as escapes, one line each.
  const std::string command =
      "cd '" + dir.path().string() +
      "' && python3 -c 'import json; d = json.load(open(\"uploads.json\", encoding=\"utf-8\"));"
      " print(ascii(d[\"bbs\"])); [print(ascii([u[\"file\"], u[\"uploader\"], u[\"date\"]]))"
      " for u in d[\"uploads\"]]' > read.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The uploaders come without the blank that ends their field. Bytes are read as code page 437:
  // 82 hex in the BBS name comes back as U+00E9, and C2 9B as the two characters U+252C and
  // U+00A2, not as a control.
  EXPECT_EQ(dir.Read("read.txt"),
            "'Caf\\xe9 BBS'\n"
            "['@CLS@.ZIP', '\\x1b[2J\\x07@X41 |04%UN', '12/21/26']\n"
            "['\\x1b]0;X\\x07.ZIP', '\\x1b[2J\\x07@X41 |04%UN', '12/21/26']\n"
            "['|04%UN.ZIP', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAA@', '|07@CLS@']\n"
            "['A|PNWAIT.ZIP', 'Mia |CL Mal |[J |{pausescr}', '12/22/26']\n"
            "['%cl^4%pa.ZIP', 'Mia |CL Mal |[J |{pausescr}', '12/22/26']\n"
            "['A\\n!|*|e.ZIP', '\\u252c\\xa22J \\u252c\\xa50;T\\u252c\\xa3', '12/23/26']\n");
}

// Follows one bulletin through several runs by its inode and times. An unchanged result must leave
// the file alone, a single differing byte must bring the right text back, and a new upload must
// put another file in its place. Each step starts from the file the one before it left.
TEST(Bulletin, AnUnchangedBulletinIsLeftAsItWas) {
  ScratchDirectory dir;
  const std::string log = ReadBytes(fs::path(SKERROW_SOURCE) / "examples" / "callers.log");
  dir.Write("callers.log", log);
  dir.Write("bbs.cfg", "BBS\ncallers.log\nuploads.bbs\n");
  ASSERT_EQ(RunSkerrow({{"bbs.cfg"}, dir.path()}).status, 0);
  struct stat first {};
  ASSERT_EQ(stat((dir.path() / "uploads.bbs").c_str(), &first), 0);

  const Finished again = RunSkerrow({{"bbs.cfg"}, dir.path()});
  EXPECT_EQ(again.status, 0) << again.standard_error;
  struct stat second {};
  ASSERT_EQ(stat((dir.path() / "uploads.bbs").c_str(), &second), 0);
  // The inode and the modification time are both needed: replacing the file would change the
  // first, rewriting it in place the second.
  EXPECT_EQ(second.st_ino, first.st_ino);
  EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
  EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
  EXPECT_EQ(second.st_ctim.tv_nsec, first.st_ctim.tv_nsec) << "its metadata untouched too";

  // Bytes of the same size, one of them a little lower or higher, are a changed bulletin.
  const std::string written = dir.Read("uploads.bbs");
  // A comparison by size alone would take these files for unchanged. Going both ways also catches
  // one that notices a difference in one direction but not the other.
  for (const int change : {-1, 1}) {
    std::string near = written;
    near[near.size() / 2] = static_cast<char>(near[near.size() / 2] + change);
    dir.Write("uploads.bbs", near);
    ASSERT_EQ(RunSkerrow({{"bbs.cfg"}, dir.path()}).status, 0);
    EXPECT_EQ(dir.Read("uploads.bbs"), written) << "a byte changed by " << change;
  }
  // The runs above have written the bulletin again, so the inode taken earlier no longer serves as
  // the starting point.
  ASSERT_EQ(stat((dir.path() / "uploads.bbs").c_str(), &first), 0);

  dir.Write("callers.log", log +
                               "*** Caller: Kit Moreau logged on 09:00:00 12/24/26\n"
                               "    Uploaded file: NEW.ZIP, 1 bytes\n");
  ASSERT_EQ(RunSkerrow({{"bbs.cfg"}, dir.path()}).status, 0);
  struct stat third {};
  ASSERT_EQ(stat((dir.path() / "uploads.bbs").c_str(), &third), 0);
  EXPECT_NE(third.st_ino, first.st_ino) << "a new upload gives a new bulletin";
  EXPECT_NE(dir.Read("uploads.bbs").find("NEW.ZIP"), std::string::npos);
  // A temporary file left behind by one of the runs would show up in this list.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bbs.cfg", "callers.log", "uploads.bbs"}));
}

// Compares two formats through an outside program: the codes and ANSI bulletins of the same log
// are rendered as pictures, which must match byte for byte. With the hostile log, callers' texts
// must look alike in both too.
TEST(Bulletin, AnotherRendererShowsTheCodesAndTheAnsiBulletinAlike) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs ansilove, which renders PCBoard and ANSI files as pictures";
  }
  const std::string example = ReadBytes(fs::path(SKERROW_SOURCE) / "examples" / "callers.log");
  for (const std::string& log : {example, kHostileLog}) {
    ScratchDirectory dir;
    dir.Write("callers.log", log);
    dir.Write("codes.cfg", "The Driftwood Node\ncallers.log\nuploads.bbs\n");
    dir.Write("ansi.cfg", "The Driftwood Node\ncallers.log\nuploads.ans\n");
    ASSERT_EQ(RunSkerrow({{"codes.cfg"}, dir.path()}).status, 0);
    ASSERT_EQ(RunSkerrow({{"--format=ansi", "ansi.cfg"}, dir.path()}).status, 0);
    // ansilove knows PCBoard's colours but not its paging codes.
    const std::string codes = dir.Read("uploads.bbs");
    // The check has to come before the cut: "@MOREOFF@" is 9 bytes, and taking 9 off a different
    // start would lose part of the bulletin.
    ASSERT_TRUE(codes.starts_with("@MOREOFF@"));
    dir.Write("uploads.pcb", codes.substr(9));
    const std::string render = "cd '" + dir.path().string() +
                               "' && ansilove -t pcb uploads.pcb -o codes.png >/dev/null && "
                               "ansilove -t ans uploads.ans -o ansi.png >/dev/null";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const std::string codes_picture = dir.Read("codes.png");
    // Two empty pictures would compare equal, so the size is checked as well.
    EXPECT_GT(codes_picture.size(), 1000u);
    // Comparing with == inside EXPECT_TRUE keeps the binary pictures out of the failure message,
    // where EXPECT_EQ would print them.
    EXPECT_TRUE(codes_picture == dir.Read("ansi.png"))
        << "the two pictures differ; they are in " << dir.path() << " until the test ends";
  }
}

}  // namespace
}  // namespace skerrow::testing
