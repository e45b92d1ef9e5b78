#include "readers/wwiv_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

TEST(WwivLog, FindsTheCallersUploadsButNotTheSysopsAddedFiles) {
  // As on Unix: CR LF lines, and a bare LF after each call that was copied.
  const std::string log =
      "\r\n"
      "4408: Dave Midnight #16 23:50:00 12/31/2026   Telnet - 1 (1)\r\n"
      "\r\n"
      "   Remote IP: 192.0.2.11\r\n"
      "   + \"NYE2026.ZIP\" uploaded on Main Uploads\r\n"
      "   + 'GAMES03.ZIP' uploaded on Main Uploads (2890 cps)\r\n"
      "   + 'NODELIST.ARC' uploaded on \r\n"
      "   + 'Subject' posted on Sub\r\n"
      "   + 'NOCPS.ZIP' uploaded on Main Uploads\r\n"
      "**  BAD.ZIP failed T2U qualifications\r\n"
      "   - \"OLD.ZIP\" removed off of Main\r\n"
      "\r\n"
      "  Logged Off At 00:18:00\r\n"
      "Read: 7   Time on: 14 minutes.\r\n"
      "\n"
      "4409: Carol O'neil #7 #2 09:00:00 01/01/2027   Telnet - 1 (1)\n"
      "   + \"NEW.ZIP\" uploaded on Games\n";
  EXPECT_EQ(Found(log, ReadWwivLog), (std::vector<std::string>{
                                         "NYE2026.ZIP|Dave Midnight|12/31/26",
                                         "GAMES03.ZIP|Dave Midnight|12/31/26",
                                         "NEW.ZIP|Carol O'neil #7|01/01/27",
                                     }));
}

// Only the newest call header counts, and a line that starts with a digit but is none leaves
// the caller as it was, however many come between the calls.
TEST(WwivLog, TheUploaderIsTheNewestCallHeaders) {
  std::string log = "1: Ada #1 10:00:00 12/01/2026   Telnet - 1 (1)\r\n";
  log += "   + \"ADA.ZIP\" uploaded on Main\r\n";
  for (int i = 2; i < 30; ++i) {
    log += std::to_string(i) + ": Caller " + std::to_string(i) + " #" + std::to_string(i) +
           " 10:00:00 12/" + (i < 10 ? "0" : "") + std::to_string(i) + "/2026   Telnet - 1 (1)\r\n";
  }
  log += "30 people called today\r\n";  // a digit first, but no header
  log += "   + \"LATE.ZIP\" uploaded on Main\r\n";
  for (int i = 0; i < 20; ++i) log += "4 " + std::to_string(i) + " no header\r\n";
  log += "   + \"LATER.ZIP\" uploaded on Main\r\n";
  EXPECT_EQ(Found(log, ReadWwivLog), (std::vector<std::string>{
                                         "ADA.ZIP|Ada|12/01/26",
                                         "LATE.ZIP|Caller 29|12/29/26",
                                         "LATER.ZIP|Caller 29|12/29/26",
                                     }));
}

// Where a fill of the buffer ends between a call's header and its upload, the upload takes the
// header known at the end of the fill.
TEST(WwivLog, TheCallerHoldsAcrossAFill) {
  const std::string call =
      "\r\n"
      "1234: Ada Brightwater #11 19:04:00 12/30/2026   Telnet - 1 (1)\r\n"
      "\r\n"
      "   Remote IP: 192.0.2.11\r\n";
  // The upload is read on the way back from the end of the next fill.
  const std::string log = call + "   Read 1 messages\r\n" +
                          "   + 'LATE.ZIP' uploaded on Main Uploads (1200 cps)\r\n" +
                          "   Read 1 messages\r\n";
  EXPECT_EQ(FoundOf(log, ReadWwivLog, call.size(), LineSkipping::kPassOver),
            std::vector<std::string>{"LATE.ZIP|Ada Brightwater|12/30/26"});
}

}  // namespace
}  // namespace skerrow::testing
