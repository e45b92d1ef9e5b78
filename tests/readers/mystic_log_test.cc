/*
 * Checks ReadMysticLog() on logs held in memory: which lines count as uploads, which caller and
 * date each one gets, and how uploads of two nodes sort. Logs read alone go through the helpers in
 * read_log.h and come back as "file|uploader|date". The ordering test sets up its LineSources by
 * hand, because two logs must land in one CollectedUploads.
 */
#include "readers/mystic_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

std::vector<std::string> Node(std::string_view log, int node = 1) {
  // The callback has no parameter for the node, so the lambda carries it along.
  return Found(log, [node](LineSource& lines, CollectedUploads& uploads) {
    ReadMysticLog(lines, node, uploads);
  });
}

TEST(MysticLog, FindsTheGoodUploadsDatedByTheirLines) {
  // "Songs to sing to Main Uploads" is cut at its last " to ". VIRUS.ZIP is taken back by a line
  // dated the day after, "Created Account:" names a caller just as "logged in" does, and an upload
  // without a date in front is dropped.
  const std::string log =
      "----------------------------------------\n"
      "Dec 30 2026 19:10 Connect from 192.0.2.12 (host.example.net)\n"
      "Dec 30 2026 19:10 Zed logged in\n"
      "Dec 30 2026 19:35 Uploaded: Dune II - The Building of a Dynasty (1992), v1.07.zip to Main "
      "Uploads\n"
      "Dec 30 2026 19:36 Failed Upload: BROKEN.ZIP to Main Uploads\n"
      "Dec 30 2026 19:37 Uploaded: Songs to sing to Main Uploads\n"
      "Dec 30 2026 23:59 Uploaded: VIRUS.ZIP to Main Uploads\n"
      "Dec 31 2026 00:01 Uploaded: LATE.ZIP to Main Uploads\n"
      "Dec 31 2026 11:15 VIRUS.ZIP has failed upload test\n"
      "Dec 31 2026 11:16 Downloaded: GAME.ZIP\n"
      "Dec 31 2026 11:17 User logged off\n"
      "Jan 01 2027 09:00 NEW USER\n"
      "Jan 01 2027 09:00 Created Account: Eve Adams\n"
      "Jan 01 2027 09:05 Uploaded: EVE.ZIP to Main Uploads\r\n"
      "Uploaded: NODATE.ZIP to Main Uploads\n";
  EXPECT_EQ(Node(log), (std::vector<std::string>{
                           "Dune II - The Building of a Dynasty (1992), v1.07.zip|Zed|12/30/26",
                           "Songs to sing|Zed|12/30/26",
                           "LATE.ZIP|Zed|12/31/26",
                           "EVE.ZIP|Eve Adams|01/01/27",
                       }));
}

TEST(MysticLog, OrdersByTheMinuteThenTheNode) {
  // Despite its name this text is read as node 2, and node_2 as node 1: the log read first holds
  // the upload that must sort last.
  const std::string node_1 =
      "Dec 30 2026 19:10 Ada logged in\n"
      "Dec 30 2026 19:12 Uploaded: A.ZIP to X\n";
  MemorySource first(node_1);
  LineSource lines_1(first);
  CollectedUploads uploads;
  ReadMysticLog(lines_1, 2, uploads);
  const std::string node_2 =
      "Dec 30 2026 19:11 Bo logged in\n"
      "Dec 30 2026 19:12 Uploaded: B.ZIP to X\n"
      "Dec 30 2026 19:11 Uploaded: C.ZIP to X\n";
  MemorySource second(node_2);
  LineSource lines_2(second);
  ReadMysticLog(lines_2, 1, uploads);
  const std::vector<CollectedUpload> found = uploads.uploads();
  // A fatal check, since the lines below index up to found[2].
  ASSERT_EQ(found.size(), 3u);
  EXPECT_LT(found[2].order, found[1].order) << "19:11 before 19:12";
  EXPECT_LT(found[1].order, found[0].order) << "in the same minute node 1 before node 2";
}

// Where a fill of the buffer ends between a caller's logon and their uploads, the uploads take
// that caller, and a failed test in the next fill takes back the upload of the fill before.
TEST(MysticLog, TheCallerHoldsAcrossAFill) {
  const std::string call =
      "Dec 30 2026 19:04 Connect from 192.0.2.11\n"
      "Dec 30 2026 19:04 Ada Brightwater logged in\n"
      "Dec 30 2026 19:05 Uploaded: EARLY.ZIP to Main\n"
      "Dec 30 2026 19:06 Reading messages in General\n";
  // The length of `call` is also the read size below, so lines added to it move the cut along.
  const std::string log = call +
                          "Dec 30 2026 19:07 Reading messages in General\n"
                          "Dec 30 2026 19:08 Uploaded: LATE.ZIP to Main\n"
                          "Dec 30 2026 19:09 EARLY.ZIP has failed upload test\n"
                          "Dec 30 2026 19:10 Reading messages in General\n";
  const auto read = [](LineSource& lines, CollectedUploads& uploads) {
    ReadMysticLog(lines, 1, uploads);
  };
  EXPECT_EQ(FoundOf(log, read, call.size(), LineSkipping::kPassOver),
            std::vector<std::string>{"LATE.ZIP|Ada Brightwater|12/30/26"});
  // Seven bytes a read cuts inside every line as well.
  EXPECT_EQ(Found(log, read), std::vector<std::string>{"LATE.ZIP|Ada Brightwater|12/30/26"});
}

}  // namespace
}  // namespace skerrow::testing
