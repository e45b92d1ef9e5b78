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

}  // namespace
}  // namespace skerrow::testing
