/*
 * Checks how several log files become one upload list. InReadingOrder sorts a package's files from
 * oldest to newest by the rules of its names or times; ReadLogs opens them through a LogOpener,
 * fills an UploadList and reports counts or the file that failed. MemoryLogs plays the opener and
 * records each path asked for, which shows what was left unread. The list must be organized before
 * its places are looked at.
 */
#include "readers/log_reading.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "uploads/upload_list.h"

namespace skerrow::testing {
namespace {

std::vector<std::string> Paths(const std::vector<LogFile>& files) {
  std::vector<std::string> paths;
  for (const LogFile& file : files) paths.push_back(file.path);
  return paths;
}

TEST(LogReading, EachPackagesFilesAreReadInItsOrder) {
  struct Case {
    LogFormat format;
    std::vector<LogFile> files;
    std::vector<std::string> order;
  };
  // Plain sorting by name would fail most of these. Synchronet's 010127 is January 2027 and
  // follows 123126, while WWIV puts the year first. For Renegade and ENiGMA a higher number is an
  // older file, and the one without a number is newer than those. Mystic's node10 comes after
  // node2 because the numbers are compared as numbers. The callers' files go by the value beside
  // the path, 10 before 20, and by path where it is equal.
  const std::vector<Case> cases = {
      {LogFormat::kSynchronet,
       {{"logs/010127.log"},
        {"node2/node.log"},
        {"logs/123126.log"},
        {"logs/123026.log"},
        {"node1/node.log"}},
       {"logs/123026.log", "logs/123126.log", "logs/010127.log", "node1/node.log",
        "node2/node.log"}},
      {LogFormat::kWwiv,
       {{"gfiles/inst-001.log"}, {"gfiles/270101.log"}, {"gfiles/261231.log"}},
       {"gfiles/261231.log", "gfiles/270101.log", "gfiles/inst-001.log"}},
      {LogFormat::kRenegade,
       {{"TEMP1/TEMPLOG.1"}, {"SYSOP.LOG"}, {"SYSOP1.LOG"}, {"SYSOP10.LOG"}, {"SYSOP2.LOG"}},
       {"SYSOP10.LOG", "SYSOP2.LOG", "SYSOP1.LOG", "SYSOP.LOG", "TEMP1/TEMPLOG.1"}},
      {LogFormat::kEnigma,
       {{"logs/enigma-bbs.log"},
        {"logs/enigma-bbs.log.0"},
        {"logs/enigma-bbs.log.2"},
        {"logs/enigma-bbs.log.1"}},
       {"logs/enigma-bbs.log.2", "logs/enigma-bbs.log.1", "logs/enigma-bbs.log.0",
        "logs/enigma-bbs.log"}},
      {LogFormat::kCallers,
       {{"b.log", 20}, {"c.log", 10}, {"a.log", 20}},
       {"c.log", "a.log", "b.log"}},
      {LogFormat::kMystic,
       {{"logs/node10.log"}, {"logs/node2.log"}, {"logs/node1.log"}},
       {"logs/node1.log", "logs/node2.log", "logs/node10.log"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Paths(InReadingOrder(c.format, c.files)), c.order) << NameOf(c.format);
  }
}

// Files in memory, counting what was opened.
class MemoryLogs final : public LogOpener {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;
  std::unique_ptr<ByteSource> Open(const LogFile& file, std::string* error) override {
    // Noted before the lookup, so an attempt on a missing file is recorded too.
    opened.push_back(file.path);
    const auto found = files.find(file.path);
    if (found == files.end()) {
      *error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<MemorySource>(found->second, 5);
  }
};

// Serves the formats whose logs write their dates out, where no time in seconds needs converting.
std::optional<LogDate> NoDate(std::int64_t) { return std::nullopt; }

// A Synchronet day with `uploads` uploads named after the day.
std::string SynchronetDay(int day, int uploads) {
  // The upload lines carry neither date nor user; they take the date from this heading and the
  // user from the logon line under it.
  std::string log = "@  10:00a  Wed Dec " + std::to_string(day) + " 2026  Node 1\r\n" +
                    "++ (0001)  Ada                        Logon 1 - 1\r\n";
  for (int i = 0; i < uploads; ++i) {
    log += "U+ uploaded D" + std::to_string(day) + "-" + std::to_string(i) +
           ".ZIP (1 bytes) to Main Uploads\r\n";
  }
  return log;
}

TEST(LogReading, TheNewestFilesAreReadFirstAndTheRestNeverOpened) {
  MemoryLogs logs;
  std::vector<LogFile> files;
  for (int day = 10; day <= 29; ++day) {
    const std::string path = "logs/12" + std::to_string(day) + "26.log";
    // The newest day has only 4 uploads, so two files give 10, too few, and the third brings 16.
    // The other 17 files must stay closed.
    logs.files[path] = SynchronetDay(day, day == 29 ? 4 : 6);
    files.push_back({path});
  }
  UploadList list;
  const LogsRead read =
      ReadLogs(LogFormat::kSynchronet, files, logs, list, UploadList::kPlaces, NoDate);
  ASSERT_FALSE(read.failed) << read.error;
  // 4 + 6 + 6 are the last 15 and one more: three files, the newest first.
  EXPECT_EQ(logs.opened,
            (std::vector<std::string>{"logs/122926.log", "logs/122826.log", "logs/122726.log"}));
  EXPECT_EQ(read.files_read, 3);
  EXPECT_EQ(read.uploads, 16u);
  list.Organize();
  // Places 14 to 11 hold day 29, 10 to 5 day 28 and 4 to 0 the last five of day 27, so D27-0.ZIP
  // is the one that drops out.
  EXPECT_STREQ(list[14].FileName, "D29-3.ZIP") << "the newest first";
  EXPECT_STREQ(list[0].FileName, "D27-1.ZIP") << "the 15th from the end last";
  EXPECT_STREQ(list[0].Date, "12/27/26");
}

TEST(LogReading, MysticsNodesAreMergedByTheirTimeStamps) {
  MemoryLogs logs;
  // A1 and B1 share the minute 19:12. Node 1 goes first in such a tie, even though node 2's file
  // is passed first below.
  logs.files["logs/node1.log"] =
      "Dec 30 2026 19:10 Ada logged in\nDec 30 2026 19:12 Uploaded: A1.ZIP to X\n"
      "Dec 30 2026 19:30 Uploaded: A2.ZIP to X\n";
  logs.files["logs/node2.log"] =
      "Dec 30 2026 19:11 Bo logged in\nDec 30 2026 19:12 Uploaded: B1.ZIP to X\n"
      "Dec 30 2026 19:20 Uploaded: B2.ZIP to X\n";
  UploadList list;
  const LogsRead read = ReadLogs(LogFormat::kMystic, {{"logs/node2.log"}, {"logs/node1.log"}}, logs,
                                 list, UploadList::kPlaces, NoDate);
  ASSERT_FALSE(read.failed);
  EXPECT_EQ(read.files_read, 2);
  list.Organize();
  // Fewer than 15: the bulletin's rows, from place 14 down, run oldest first.
  const std::vector<std::string> names = {list[14].FileName, list[13].FileName, list[12].FileName,
                                          list[11].FileName};
  EXPECT_EQ(names, (std::vector<std::string>{"A1.ZIP", "B1.ZIP", "B2.ZIP", "A2.ZIP"}));
  // Each node keeps its own logged-in user through the merge: Ada's lines around it must not give
  // B1.ZIP to her.
  EXPECT_STREQ(list[13].Uploader, "Bo");
}

// A log rotated between an upload and its rejection: the newer file takes the upload back from
// the older one, and only the upload of that name nearest before it.
TEST(LogReading, ARejectionTakesTheUploadBackFromTheFileBefore) {
  const auto record = [](const std::string& level, const std::string& msg) {
    return "{\"username\":\"Ada\",\"level\":" + level + ",\"msg\":\"" + msg +
           "\",\"time\":\"2026-12-31T00:10:00.000Z\"}\n";
  };
  const auto moved = [&](const std::string& file) {
    return record("20", "Moved upload to area { path: '/up/" + file + "' }");
  };
  MemoryLogs logs;
  // The two rejections in the next file remove GONE.ZIP and one of the two TWICE.ZIP moves. One
  // TWICE.ZIP and NEW.ZIP remain, and the upload count is 2 because it leaves out what was taken
  // back.
  logs.files["enigma-bbs.log.1"] = moved("TWICE.ZIP") + moved("GONE.ZIP") + moved("TWICE.ZIP");
  logs.files["enigma-bbs.log.0"] =
      record("40", "Failed persisting upload to database { path: '/up/GONE.ZIP' }") +
      record("40", "Failed persisting upload to database { path: '/up/TWICE.ZIP' }") +
      moved("NEW.ZIP");
  UploadList list;
  // Gives the same date for any time, so the result does not depend on the machine's zone.
  const auto local = [](std::int64_t) { return std::optional<LogDate>(LogDate{2026, 12, 31}); };
  const LogsRead read = ReadLogs(LogFormat::kEnigma, {{"enigma-bbs.log.1"}, {"enigma-bbs.log.0"}},
                                 logs, list, UploadList::kPlaces, local);
  ASSERT_FALSE(read.failed) << read.error;
  list.Organize();
  const std::vector<std::string> names = {list[14].FileName, list[13].FileName};
  EXPECT_EQ(names, (std::vector<std::string>{"TWICE.ZIP", "NEW.ZIP"}));
  EXPECT_EQ(read.uploads, 2u);
}

TEST(LogReading, AFileThatCannotBeOpenedEndsTheReadingWithItsPath) {
  MemoryLogs logs;
  // This file exists, though empty, so a.log is the only one that can fail. The result must carry
  // its path and the opener's message unchanged.
  logs.files["b.log"] = "";
  UploadList list;
  const LogsRead read = ReadLogs(LogFormat::kIcyBoard, {{"a.log"}, {"b.log"}}, logs, list,
                                 UploadList::kPlaces, NoDate);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(read.path, "a.log");
  EXPECT_EQ(read.error, "No such file or directory");
}

}  // namespace
}  // namespace skerrow::testing
