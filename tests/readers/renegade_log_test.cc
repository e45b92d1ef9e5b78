#include "readers/renegade_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

TEST(RenegadeLog, FindsTheGoodUploadsWithAndWithoutColourCodes) {
  const std::string log =
      "\r\n"
      "                 -- Renegade SysOp Log for 12-30-2026 --\r\n"
      "\r\n"
      " ^9* ^5Logon Node ^41^5 [ ^47:04 PM Wed Dec 30 2026^5 ] (^438400 ^5Baud^5) IP#: "
      "^4192.0.2.11^0\r\n"
      "^0Call # ^1880^5 | ^0User: ^1Ada Brightwater^5 | ^0User Call # ^11^0 (Today) ^117^0 "
      "(Total) ^0\r\n"
      "^1  ^1Uploaded: \"^1DOOMWAD.ZIP^1\" on ^1^3Main ^5Uploads^0\r\n"
      "^1  ^1 (113 kB, 00:00:40, 2,890 cps)^0\r\n"
      "^1  ^1Batch uploaded: \"^1GAMES02.ZIP^1\" to ^1^3Main ^5Uploads.^0\r\n"
      "^1  ^1Uploaded \"ONDISK.ZIP\" to Main Uploads^0\r\n"
      "^1  ^1Uploaded REP packet^0\r\n"
      "^1  ^1Batch UL Add: \"QUEUED.ZIP\" to Main^0\r\n"
      "^1  ^1Error uploading BROKEN.ZIP - file deleted^0\r\n"
      " * Logon Node 1 [ 11:50 PM Thu Dec 31 2026 ] (38400 Baud) IP#: 192.0.2.11\r\n"
      "Call # 888 | User: Dave Midnight | User Call # 1 (Today) 17 (Total) \r\n"
      "  [12:10:00 AM] Uploaded: \"NEWYEAR.ZIP\" on Main Uploads\r\n"
      "  [11:15:00 AM] Errors batch uploading VIRUS.ZIP - file deleted\r\n"
      "  Uploaded: \"LAST.ZIP\" on Files\r\n";
  EXPECT_EQ(Found(log, ReadRenegadeLog), (std::vector<std::string>{
                                             "DOOMWAD.ZIP|Ada Brightwater|12/30/26",
                                             "GAMES02.ZIP|Ada Brightwater|12/30/26",
                                             "NEWYEAR.ZIP|Dave Midnight|12/31/26",
                                             "LAST.ZIP|Dave Midnight|12/31/26",
                                         }));
}

// The uploader is the newest caller line of the call, however many there are; a line that
// only begins as one changes nothing, and a new logon forgets the call before.
TEST(RenegadeLog, TheUploaderIsTheCallsNewestCallerLine) {
  std::string log = " * Logon Node 1 [ 7:04 PM Wed Dec 30 2026 ] (38400 Baud)\r\n";
  for (int i = 0; i < 12; ++i) {
    log += "^0Call # ^1" + std::to_string(i) + "^5 | ^0User: ^1Caller " + std::to_string(i) +
           "^5 | ^0User Call # ^11\r\n";
  }
  log += "Call back the SysOp | User: nobody\r\n";
  log += "  Uploaded: \"FIRST.ZIP\" on Main\r\n";
  log += " * Logon Node 1 [ 8:04 PM Wed Dec 30 2026 ] (38400 Baud)\r\n";
  log += "  Uploaded: \"NOBODYS.ZIP\" on Main\r\n";
  log += "Call # 99 | User: Bo Flint | User Call # 1\r\n";
  log += "  Uploaded: \"BOS.ZIP\" on Main\r\n";
  EXPECT_EQ(Found(log, ReadRenegadeLog), (std::vector<std::string>{
                                             "FIRST.ZIP|Caller 11|12/30/26",
                                             "BOS.ZIP|Bo Flint|12/30/26",
                                         }));
}

// Where a fill of the buffer ends between a call's caller lines and its upload, the upload
// takes the newest of them.
TEST(RenegadeLog, TheNewestCallerLineHoldsAcrossAFill) {
  const std::string call =
      " * Logon Node 1 [ 7:04 PM Wed Dec 30 2026 ] (38400 Baud)\r\n"
      "Call # 1 | User: First | x\r\n"
      "Call # 2 | User: Second | x\r\n"
      "  Read messages\r\n"
      "  Read messages\r\n";
  // The upload is read on the way back from the end of the next fill.
  const std::string log =
      call + "  Read messages\r\n" + "  Uploaded: \"LATE.ZIP\" on Main\r\n" + "  Read messages\r\n";
  EXPECT_EQ(FoundOf(log, ReadRenegadeLog, call.size(), LineSkipping::kPassOver),
            std::vector<std::string>{"LATE.ZIP|Second|12/30/26"});
}

TEST(RenegadeLog, ColourCodesAreTakenOutAsStripColorTakesThem) {
  ColourStripper stripper;
  EXPECT_EQ(stripper.Strip("^1A|12B^xC|1D\x13qE^"), "AB^xC|1DE^");
  EXPECT_EQ(stripper.Strip("|1^|99"), "|1^");
  EXPECT_EQ(stripper.Strip("\x13"), "");
}

}  // namespace
}  // namespace skerrow::testing
