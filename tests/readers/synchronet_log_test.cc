#include "readers/synchronet_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

TEST(SynchronetLog, FindsTheGoodUploadsWithTheLogonsAliasAndTheCallsDate) {
  const std::string log =
      "@  11:50p  Thu Dec 31 2026            Node   1\r\n"
      "@+ Telnet  host1.example.net [192.0.2.11]\r\n"
      "++ (0016)  Dave Midnight              Logon 1208 - 1\r\n"
      "U+ uploaded NYE2026.ZIP (113574 bytes) to Main Uploads\r\n"
      "U! attempted to upload PARTIAL.ZIP to Main Uploads (Zero length)\r\n"
      "U+ uploaded Commander Keen 4 - Secret of the Oracle (v1.4).zip (161700 bytes) to Main "
      "Uploads\r\n"
      "   free text: U+ uploaded FAKE.ZIP (1 bytes) to Main Uploads\r\n"
      "U+ Uploaded REP packet\r\n"
      "U+ uploaded /home/sftp/OUTSIDE.ZIP (12 bytes)\r\n"
      "D- downloaded GAME.ZIP (1 bytes) from Main Uploads\r\n"
      "@- 12:20a  T: 14   R: 12   P:  0   E:  0   F:  0   U:222K 2   D:  5K 1\r\n"
      "\r\n"
      // A second logon in the same connection, no new header.
      "++ (0017)  Eve O'Hara, Jr. @home      Fast-Logon 1209 - 2\r\n"
      "U+ uploaded A,B (C).ZIP (9 bytes) to Main Uploads\r\n"
      "@  09:00a  Fri Jan 01 2027            Node   2\r\n"
      "++ (0018)  Zed                        Logon 1 - 1\r\n"
      "U+ uploaded NEW (1).ZIP (77 bytes) to Main Uploads\r\n";
  EXPECT_EQ(Found(log, ReadSynchronetLog),
            (std::vector<std::string>{
                "NYE2026.ZIP|Dave Midnight|12/31/26",
                "Commander Keen 4 - Secret of the Oracle (v1.4).zip|Dave Midnight|12/31/26",
                "A,B (C).ZIP|Eve O'Hara, Jr. @home|12/31/26",
                "NEW (1).ZIP|Zed|01/01/27",
            }));
}

TEST(SynchronetLog, AnUploadBeforeAnyCallOrAliasIsNoCallersUpload) {
  EXPECT_TRUE(
      Found("U+ uploaded EARLY.ZIP (1 bytes) to Main Uploads\r\n", ReadSynchronetLog).empty());
}

// A header or logon line that does not parse leaves the call's date and alias as the last
// ones that did.
TEST(SynchronetLog, TheDateAndAliasAreTheNewestThatParse) {
  const std::string log =
      "@  07:04p  Wed Dec 30 2026            Node   1\r\n"
      "++ (0011)  Ada Brightwater            Logon 1202 - 1\r\n"
      "@  garbled\r\n"
      "++ (x)  Nobody\r\n"
      "U+ uploaded ADA.ZIP (1 bytes) to Main Uploads\r\n";
  EXPECT_EQ(Found(log, ReadSynchronetLog),
            std::vector<std::string>{"ADA.ZIP|Ada Brightwater|12/30/26"});
}

// Where a fill of the buffer ends between a call's lines and its upload, the upload takes the
// header and the alias known at the end of the fill.
TEST(SynchronetLog, TheCallHoldsAcrossAFill) {
  const std::string call =
      "@  07:04p  Wed Dec 30 2026            Node   1\r\n"
      "++ (0011)  Ada Brightwater            Logon 1202 - 1\r\n"
      "++ (0012)  Bo Flint                   Fast-Logon 1203 - 2\r\n"
      "R  read 12 messages\r\n"
      "R  read 13 messages\r\n";
  // The upload is read on the way back from the end of the next fill.
  const std::string log = call + "R  read 14 messages\r\n" +
                          "U+ uploaded LATE.ZIP (1 bytes) to Main Uploads\r\n" +
                          "R  read 14 messages\r\n";
  EXPECT_EQ(FoundOf(log, ReadSynchronetLog, call.size(), LineSkipping::kPassOver),
            std::vector<std::string>{"LATE.ZIP|Bo Flint|12/30/26"});
}

}  // namespace
}  // namespace skerrow::testing
