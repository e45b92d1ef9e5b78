// Whole runs on the logs of other BBS packages, laid out in their folders as the packages keep
// them, found through the configuration's patterns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/skerrow_process.h"

namespace skerrow::testing {
namespace {

namespace fs = std::filesystem;

// The rows of a plain bulletin that hold uploads, without their line ends.
std::vector<std::string> UploadRows(const std::string& bulletin) {
  // Filled in the order the rows stand in the bulletin, because the callers compare the whole list
  // and not just its members. An empty bulletin gives an empty list.
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < bulletin.size();) {
    const std::size_t end = bulletin.find("\r\n", at);
    // When no line end is left, `end - at` is still a huge count, which substr cuts to the end of
    // the text, so an unterminated last row is looked at too.
    const std::string row = bulletin.substr(at, end - at);
    // The label alone is not enough: a line that has it together with a run of dashes is not an
    // upload and is passed over.
    if (row.find("U/Led by:") != std::string::npos &&
        row.find("------------") == std::string::npos) {
      rows.push_back(row);
    }
    // Without this stop, `npos + 2` would wrap round to 1 and the scan would start over near the
    // top, without end.
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return rows;
}

// One package's case, filled in by position, so the order of the fields matters to the table
// below. The order of `files` is only the order of writing; `rows` has the order the run must
// find.
struct Layout {
  std::string what;
  std::vector<std::pair<std::string, std::string>> files;  // path, bytes
  // Each line brings its own line end. A `log =` line here adds a further pattern to the log path,
  // and the expected rows have its files after those of the first.
  std::string settings;                                    // the lines after the paths
  std::string log;                                         // the configuration's log path
  std::vector<std::string> rows;
};

TEST(PackageLogs, EachPackagesLayoutGivesItsUploadsInOrder) {
  // The cases are built so that a simple order of files fails. By name, or by time of writing,
  // 010127.log comes before 123126.log, yet the December upload must be first. Mystic's nodes
  // interleave: A1 at 19:12, B1 at 19:20, A2 at 19:30. Some lines must give no row: wwiv's
  // NODELIST.ARC, with no area after "on", and renegade's ONDISK.ZIP, with no colon after
  // "Uploaded". In the icyboard case a comma inside a file name must not split it, and a character
  // that code page 437 lacks becomes "?".
  const std::vector<Layout> layouts = {
      {"synchronet, daily logs across a new year, then the nodes",
       {{"data/logs/010127.log",
         "@  09:00a  Fri Jan 01 2027            Node   1\r\n"
         "++ (0018)  Zed                        Logon 1 - 1\r\n"
         "U+ uploaded NEW.ZIP (77 bytes) to Main Uploads\r\n"},
        {"data/logs/123126.log",
         "@  11:50p  Thu Dec 31 2026            Node   1\r\n"
         "++ (0016)  Dave Midnight              Logon 1208 - 1\r\n"
         "U+ uploaded NYE2026.ZIP (113574 bytes) to Main Uploads\r\n"},
        {"node1/node.log",
         "@  10:00a  Sat Jan 02 2027            Node   1\r\n"
         "++ (0001)  Ada                        Logon 2 - 1\r\n"
         "U+ uploaded NOW.ZIP (1 bytes) to Main Uploads\r\n"}},
       "log-format = synchronet\nlog = node*/node.log\n",
       "data/logs/*.log",
       {"    NYE2026.ZIP       U/Led by: Dave Midnight on 12/31/26.",
        "    NEW.ZIP           U/Led by: Zed on 01/01/27.",
        "    NOW.ZIP           U/Led by: Ada on 01/02/27."}},
      {"mystic, two nodes merged by time",
       {{"logs/node1.log",
         "Dec 30 2026 19:10 Ada logged in\nDec 30 2026 19:12 Uploaded: A1.ZIP to X\n"
         "Dec 30 2026 19:30 Uploaded: A2.ZIP to X\n"},
        {"logs/node2.log",
         "Dec 30 2026 19:11 Bo logged in\nDec 30 2026 19:20 Uploaded: B1.ZIP to X\n"}},
       "log-format = mystic\n",
       "logs/node*.log",
       {"    A1.ZIP            U/Led by: Ada on 12/30/26.",
        "    B1.ZIP            U/Led by: Bo on 12/30/26.",
        "    A2.ZIP            U/Led by: Ada on 12/30/26."}},
      {"wwiv, day files then an instance",
       {{"gfiles/261231.log",
         "\r\n4408: Dave Midnight #16 23:50:00 12/31/2026   Telnet - 1 (1)\r\n\r\n"
         "   + \"NYE2026.ZIP\" uploaded on Main Uploads\r\n"
         "   + 'NODELIST.ARC' uploaded on \r\n\n"},
        {"gfiles/inst-001.log",
         "\r\n4410: Eve #2 09:00:00 01/01/2027   Telnet - 1 (1)\r\n"
         "   + 'GAMES03.ZIP' uploaded on Main Uploads (2890 cps)\r\n"}},
       "log-format = wwiv\nlog = gfiles/inst-*.log\n",
       "gfiles/[0-9][0-9][0-9][0-9][0-9][0-9].log",
       {"    NYE2026.ZIP       U/Led by: Dave Midnight on 12/31/26.",
        "    GAMES03.ZIP       U/Led by: Eve on 01/01/27."}},
      {"renegade, the rotations from the highest down",
       {{"SYSOP2.LOG",
         " * Logon Node 1 [ 7:04 PM Wed Dec 30 2026 ] (38400 Baud)\r\n"
         "Call # 880 | User: Ada Brightwater | User Call # 1 (Today) 17 (Total) \r\n"
         "^1  ^1Uploaded: \"^1OLDEST.ZIP^1\" on ^1^3Main ^5Uploads^0\r\n"},
        {"SYSOP1.LOG",
         " * Logon Node 1 [ 9:00 AM Thu Dec 31 2026 ] (38400 Baud)\r\n"
         "Call # 881 | User: Bo | User Call # 1 (Today) 2 (Total) \r\n"
         "  Batch uploaded: \"MIDDLE.ZIP\" to Main Uploads.\r\n"
         "  Uploaded \"ONDISK.ZIP\" to Main Uploads\r\n"},
        {"SYSOP.LOG",
         " * Logon Node 1 [ 9:00 AM Fri Jan 1 2027 ] (38400 Baud)\r\n"
         "Call # 882 | User: Cy | User Call # 1 (Today) 2 (Total) \r\n"
         "  [09:10:00 AM] Uploaded: \"NEWEST.ZIP\" on Main Uploads\r\n"}},
       "log-format = renegade\n",
       "SYSOP*.LOG",
       {"    OLDEST.ZIP        U/Led by: Ada Brightwater on 12/30/26.",
        "    MIDDLE.ZIP        U/Led by: Bo on 12/31/26.",
        "    NEWEST.ZIP        U/Led by: Cy on 01/01/27."}},
      {"icyboard, UTF-8 names in code page 437",
       {{"transfer.log",
         "(U),J\xc3\x9cRGEN,12-30-2026,19:10,M\xc3\x9cSIK \xe2\x98\x95.ZIP,Z,0,2890\r\n"
         "(U),ZED,12-30-2026,19:35,Keen 4, Secret of the Oracle.zip,Z,0,2890\r\n"}},
       "log-format = icyboard\n",
       "transfer.log",
       // The name column is the longest name's, 32 wide.
       {"    M\x9aSIK ?.ZIP" + std::string(21, ' ') + "      U/Led by: J\x9aRGEN on 12/30/26.",
        "    Keen 4, Secret of the Oracle.zip      U/Led by: ZED on 12/30/26."}},
  };
  for (const Layout& layout : layouts) {
    ScratchDirectory dir;
    for (const auto& [path, bytes] : layout.files) {
      // For a bare name such as transfer.log the parent is the scratch directory itself, which
      // create_directories accepts as already there.
      fs::create_directories((dir.path() / path).parent_path());
      dir.Write(path, bytes);
    }
    // The first three lines count by position: BBS name, log, bulletin. For mystic this gives
    // "BBS", "logs/node*.log", "uploads.asc", then "log-format = mystic".
    dir.Write("bbs.cfg", "BBS\n" + layout.log + "\nuploads.asc\n" + layout.settings);
    const Finished run = RunSkerrow({{"--format=plain", "bbs.cfg"}, dir.path()});
    // Checked without stopping, so that one package's failure does not hide the results of those
    // after it.
    EXPECT_EQ(run.status, 0) << layout.what << ": " << run.standard_error;
    EXPECT_EQ(UploadRows(dir.Read("uploads.asc")), layout.rows) << layout.what;
  }
}

// The configuration names wwiv while the log is an icyboard one, so the single row found below
// shows that the option was used.
TEST(PackageLogs, TheCommandLinesLogFormatWinsAndPatternsThatMatchNothingFail) {
  ScratchDirectory dir;
  dir.Write("transfer.log", "(U),ZED,12-30-2026,19:35,GAME.ZIP,Z,0,2890\r\n");
  dir.Write("bbs.cfg", "BBS\ntransfer.log\nuploads.asc\nlog-format = wwiv\n");
  const Finished run =
      RunSkerrow({{"--log-format=icyboard", "--format=plain", "bbs.cfg"}, dir.path()});
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(UploadRows(dir.Read("uploads.asc")).size(), 1u);

  // Neither folder exists, so both patterns come up empty. The message names only the first of
  // them, and the status is 3.
  dir.Write("none.cfg", "BBS\nlogs/*.log\nuploads.asc\nlog = more/*.log\n");
  const Finished none = RunSkerrow({{"none.cfg"}, dir.path()});
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.standard_error,
            "skerrow: There is no .LOG file where the .CFG file specifies. Please edit your config "
            "file.\nskerrow: cannot open callers log 'logs/*.log': no file matches it\n");

  // The log itself is there, so status 2 comes from the setting alone, apart from the 3 of a log
  // that cannot be found.
  dir.Write("bad.cfg", "BBS\ntransfer.log\nuploads.asc\nlog-format = pcboard\n");
  const Finished bad = RunSkerrow({{"bad.cfg"}, dir.path()});
  EXPECT_EQ(bad.status, 2);
  // Only the start is compared, which leaves the list of formats that follows free to change.
  EXPECT_TRUE(bad.standard_error.starts_with(
      "skerrow: configuration file 'bad.cfg': 'log-format = pcboard': the log's format is one of "))
      << bad.standard_error;
}

TEST(PackageLogs, SeveralCallersLogsAreReadByTheirTimesAndJsonHasWholeNames) {
  ScratchDirectory dir;
  dir.Write("old.log",
            "*** Caller: Ada logged on 19:04:12 12/01/26\n    Uploaded file: OLD.ZIP, 1 bytes\n");
  dir.Write("new.log",
            "*** Caller: Bo logged on 19:04:12 12/02/26\n    Uploaded file: NEW.ZIP, 1 bytes\n");
  // The older file is the one whose time of change is earlier, whatever its name.
  const struct utimbuf earlier { 1000000000, 1000000000 };
  // Set after both files are written, since writing would renew the time. By name new.log would
  // come first, so only the times can put OLD.ZIP ahead.
  ASSERT_EQ(utime((dir.path() / "old.log").c_str(), &earlier), 0);
  // No log-format is given here, and JSON is asked for in the configuration instead of on the
  // command line.
  dir.Write("bbs.cfg", "BBS\n*.log\nuploads.json\nformat = json\n");
  const Finished run = RunSkerrow({{"bbs.cfg"}, dir.path()});
  ASSERT_EQ(run.status, 0) << run.standard_error;
  // The whole file is compared, so the order of the uploads and the comma between them, with none
  // after the last, are checked as well.
  EXPECT_EQ(dir.Read("uploads.json"),
            "{\"bbs\": \"BBS\", \"uploads\": [\n"
            "  {\"file\": \"OLD.ZIP\", \"uploader\": \"Ada\", \"date\": \"12/01/26\"},\n"
            "  {\"file\": \"NEW.ZIP\", \"uploader\": \"Bo\", \"date\": \"12/02/26\"}\n"
            "]}\n");
}

}  // namespace
}  // namespace skerrow::testing
