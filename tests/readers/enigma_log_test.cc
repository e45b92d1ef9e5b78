/*
 * Builds an ENiGMA log of one JSON record per line and checks which uploads ReadEnigmaLog collects
 * from it. Record writes the lines, NewYorkDate stands in for the machine's time zone, and the
 * results are compared as "file|user|date" strings in the log's order.
 */
#include "readers/enigma_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

// New York's winter time, five hours behind UTC, for a test that does not depend on the
// machine's zone.
std::optional<LogDate> NewYorkDate(std::int64_t utc_seconds) {
  // Shifting by five hours before dividing decides the day: 00:04 UTC on 31 December is 19:04 on
  // the 30th in New York.
  const std::int64_t days = (utc_seconds - 5 * 3600) / 86400;
  // Days since 1970 to a civil date (Howard Hinnant's civil_from_days).
  const std::int64_t z = days + 719468;
  // An era is 400 years or 146097 days. Subtracting 146096 first makes the division round down for
  // negative days too.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // The year is counted from 1 March, which puts a leap day at its end. 31 December is day 305, so
  // mp is 1527 / 153 = 9, the day is 305 - 275 + 1 = 31 and the month 9 + 3 = 12.
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return LogDate{year, month, day};
}

// `msg` and `time` are pasted in as they are, so callers must pass text already escaped for JSON.
// An empty user leaves the username field out altogether.
std::string Record(const std::string& user, int level, const std::string& msg,
                   const std::string& time) {
  return "{\"name\":\"ENiGMA\xc2\xbd\",\"hostname\":\"bbs\",\"pid\":4242,\"nodeId\":1,"
         "\"sessionId\":\"a3f0c9d2\"," +
         (user.empty() ? std::string() : "\"username\":\"" + user + "\",") +
         "\"level\":" + std::to_string(level) + ",\"msg\":\"" + msg + "\",\"time\":\"" + time +
         "\",\"v\":0}\n";
}

TEST(EnigmaLog, FindsTheMovedUploadsInTheMachinesLocalDate) {
  // Four records name a file yet yield nothing: UNSAVED.ZIP's move is cancelled by the failure
  // after it, INFO.ZIP has level 30 instead of 20, and NOBODY.ZIP has no user. Eight backslashes
  // in the source are four in the log, two once the JSON is decoded and one in the path. The last
  // two lines must be passed over without ending the read.
  const std::string log =
      Record("Ada Brightwater", 30, "User \\\"Ada Brightwater\\\" successfully logged in",
             "2026-12-31T00:04:00.000Z") +
      Record("Ada Brightwater", 20,
             "Moved upload to area { path: '/home/enigma/file_base/uploads/DOOMWAD.ZIP' }",
             "2026-12-31T00:10:00.000Z") +
      Record("Maximilian Von L", 20,
             "Moved upload to area {\\n  path: "
             "'/home/enigma/file_base/uploads/an-extremely-long-file-name-that-makes-util-"
             "inspect-break-the-line-v1.zip'\\n}",
             "2026-12-31T01:10:00.000Z") +
      Record("Eve Adams", 20,
             "Moved upload to area { path: \\\"/home/enigma/file_base/uploads/DOOM WAD's.zip\\\" "
             "}",
             "2027-01-01T14:25:00.000Z") +
      Record("Eve Adams", 20,
             "Moved upload to area { path: 'C:\\\\\\\\bbs\\\\\\\\uploads\\\\\\\\WIN.ZIP' }",
             "2027-01-01T14:26:00.000Z") +
      Record("Eve Adams", 20, "Moved upload to area { path: '/up/UNSAVED.ZIP' }",
             "2027-01-01T14:27:00.000Z") +
      Record("Eve Adams", 50, "Failed persisting upload to database { path: '/up/UNSAVED.ZIP' }",
             "2027-01-01T14:27:01.000Z") +
      Record("Eve Adams", 30, "Moved upload to area { path: '/up/INFO.ZIP' }",
             "2027-01-01T14:28:00.000Z") +
      Record("", 20, "Moved upload to area { path: '/up/NOBODY.ZIP' }",
             "2027-01-01T14:29:00.000Z") +
      Record("J\xc3\xbcrgen", 20, "Moved upload to area { path: '/up/\\u00c6ther.zip' }",
             "2027-01-01T04:55:00.000Z") +
      "not json at all\n" + "{\"msg\": [1, {\"a\": \"}\"}]}\n";
  EXPECT_EQ(
      Found(log, [](LineSource& lines,
                    CollectedUploads& uploads) { ReadEnigmaLog(lines, NewYorkDate, uploads); }),
      (std::vector<std::string>{
          "DOOMWAD.ZIP|Ada Brightwater|12/30/26",
          "an-extremely-long-file-name-that-makes-util-inspect-break-the-line-v1.zip|"
          "Maximilian Von L|12/30/26",
          "DOOM WAD's.zip|Eve Adams|01/01/27",
          "WIN.ZIP|Eve Adams|01/01/27",
          "\xc3\x86ther.zip|J\xc3\xbcrgen|12/31/26",
      }));
}

}  // namespace
}  // namespace skerrow::testing
