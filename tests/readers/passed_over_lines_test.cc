// The readers that look back at the lines they passed over (a call's, where an upload needs
// them; IcyBoard's uploads, newest first) find what they find when handed every line, also
// where the buffer's fills cut a call apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "read_log.h"
#include "readers/enigma_log.h"
#include "readers/icyboard_log.h"
#include "readers/mystic_log.h"
#include "readers/renegade_log.h"
#include "readers/synchronet_log.h"
#include "readers/wwiv_log.h"

namespace skerrow::testing {
namespace {

// A log of at least `size` bytes of calls made by `call`, each with a line of filler of its own
// length, so that the fills of the buffer fall on every kind of line.
std::string LogOfCalls(const std::function<std::string(int, const std::string&)>& call,
                       std::size_t size) {
  std::string log;
  for (int n = 0; log.size() < size; ++n) {
    log += call(n, std::string(static_cast<std::size_t>(n * 7919 % 173), 'x'));
  }
  return log;
}

// Read as every line comes, a file keeps its last uploads, and those taken back after that
// leave it fewer; read newest first, the ones before them take their places. Either way the
// newest are the same, more than a bulletin shows.
void ExpectTheSameNewest(const std::vector<std::string>& as_they_come,
                         const std::vector<std::string>& newest_first) {
  ASSERT_LE(as_they_come.size(), newest_first.size());
  EXPECT_GT(as_they_come.size(), 15u);
  EXPECT_LE(newest_first.size(), CollectedUploads::kKept);
  EXPECT_TRUE(std::equal(as_they_come.rbegin(), as_they_come.rend(), newest_first.rbegin()));
}

struct Package {
  const char* name;
  void (*read)(LineSource&, CollectedUploads&);
  std::function<std::string(int, const std::string&)> call;
};

TEST(PassedOverLines, AreReadAsIfEveryLineHadBeenHandedOut) {
  const auto number = [](int n) { return std::to_string(n); };
  const Package packages[] = {
      {"synchronet", ReadSynchronetLog,
       [&](int n, const std::string& filler) {
         return "@  07:04p  Wed Dec " + number(1 + n % 28) + " 2026            Node   1\r\n" +
                (n % 5 ? "++ (0011)  Caller " + number(n) + "            Logon 1 - 1\r\n" : "") +
                "R  " + filler + "\r\n" +
                (n % 3 ? "U+ uploaded F" + number(n) + ".ZIP (1 bytes) to Main\r\n" : "") +
                "@- 07:18p  T: 14\r\n\r\n";
       }},
      {"wwiv", ReadWwivLog,
       [&](int n, const std::string& filler) {
         return "\r\n" + number(n) + ": Caller " + number(n) + " #1 19:04:00 12/" +
                number(10 + n % 18) + "/2026   Telnet\r\n   " + filler + "\r\n" +
                (n % 3 ? "   + 'F" + number(n) + ".ZIP' uploaded on Main (9 cps)\r\n" : "");
       }},
      {"renegade", ReadRenegadeLog,
       [&](int n, const std::string& filler) {
         return " ^9* ^5Logon Node ^41^5 [ ^47:04 PM Wed Dec " + number(1 + n % 28) +
                " 2026^5 ]^0\r\n" +
                (n % 5 ? "^0Call # ^1" + number(n) + "^5 | ^0User: ^1Caller " + number(n) +
                             "^5 | ^0x\r\n"
                       : "") +
                (n % 4 ? "" : "Call # 2 | User: Second " + number(n) + " | x\r\n") + "^1  ^1Read " +
                filler + "^0\r\n" +
                (n % 3 ? "^1  ^1Uploaded: \"^1F" + number(n) + ".ZIP^1\" on ^1Main^0\r\n" : "") +
                " ^8* ^5Logoff Node ^41^5\r\n";
       }},
      {"icyboard", ReadIcyBoardLog,
       [&](int n, const std::string& filler) {
         return "(D),CALLER " + number(n) + ",12-30-2026,19:10," + filler + ".ZIP,Z,0,1\r\n" +
                (n % 3 ? "(U),CALLER " + number(n) + ",12-" + number(10 + n % 18) +
                             "-2026,19:10,F" + number(n) + ".ZIP,Z,0,1\r\n"
                       : "") +
                (n % 7 ? "" : "(U),BROKEN,12-30-2026,19:10,F.ZIP,Z,x,1\r\n");
       }},
      {"enigma",
       [](LineSource& lines, CollectedUploads& uploads) {
         ReadEnigmaLog(
             lines,
             [](std::int64_t seconds) {
               return std::optional<LogDate>({2026, 12, static_cast<int>(1 + seconds % 28)});
             },
             uploads);
       },
       [&](int n, const std::string& filler) {
         const auto record = [&](const std::string& msg) {
           return "{\"username\":\"Caller " + number(n) + "\",\"level\":20,\"msg\":\"" + msg +
                  "\",\"time\":\"2026-12-" + number(10 + n % 18) + "T00:10:0" + number(n % 10) +
                  ".000Z\",\"v\":0}\n";
         };
         // Every fifth call's upload fails to be saved, some calls later: its record may stand in
         // the fill before, or, with a name no upload had, in none.
         return record("Changing menu " + filler) +
                (n % 3 ? record("Moved upload to area { path: '/up/F" + number(n % 50) + ".ZIP' }")
                       : "") +
                (n % 5 ? ""
                       : record("Failed persisting upload to database { path: '/up/F" +
                                number((n + 40) % 50) + ".ZIP' }"));
       }},
      {"mystic",
       [](LineSource& lines, CollectedUploads& uploads) { ReadMysticLog(lines, 1, uploads); },
       [&](int n, const std::string& filler) {
         const std::string stamp = "Dec " + number(10 + n % 18) + " 2026 19:10 ";
         return stamp + "Connect\n" +
                (n % 5 ? stamp + "Caller " + number(n) + " logged in\n" : "") + stamp + filler +
                "\n" + (n % 3 ? stamp + "Uploaded: F" + number(n % 40) + ".ZIP to Main\n" : "") +
                (n % 7 ? ""
                       : stamp + "F" + number((n + 37) % 40) + ".ZIP has failed upload test\n") +
                stamp + "User logged off\n";
       }},
  };
  for (const Package& package : packages) {
    // 4 MiB, several fills of the buffer; then logs that end at other places against the
    // fills of 4093 bytes, so that the last uploads' calls are cut apart in every way.
    for (std::size_t size = 4 << 20; size < (4 << 20) + 8 * 1237; size += 1237) {
      SCOPED_TRACE(std::string(package.name) + " " + std::to_string(size));
      const std::string log = LogOfCalls(package.call, size);
      const std::vector<std::string> found =
          FoundOf(log, package.read, std::size_t{1} << 30, LineSkipping::kNone);
      ExpectTheSameNewest(
          found, FoundOf(log, package.read, std::size_t{1} << 30, LineSkipping::kPassOver));
      ExpectTheSameNewest(found, FoundOf(log, package.read, 4093, LineSkipping::kPassOver));
    }
  }
}

}  // namespace
}  // namespace skerrow::testing
