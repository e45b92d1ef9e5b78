/*
 * Runs comma-separated transfer lines through ReadIcyBoardLog and checks the uploads found.
 */
#include "readers/icyboard_log.h"

#include <gtest/gtest.h>

#include "read_log.h"

namespace skerrow::testing {
namespace {

TEST(IcyBoardLog, FindsTheUploadsWhateverCommasTheNamesHold) {
  // Neither name can be found by counting commas: the first date and time end the uploader's, so
  // the later "12-31-2026,10:00" belongs to the file, and three fields follow the file's name.
  // Downloads, empty names and lines short of fields are dropped.
  const std::string log =
      "(U),ADA BRIGHTWATER,12-30-2026,19:10,DOOMWAD.ZIP,Z,0,2890\r\n"
      "(U),CAROL O'NEIL, JR,12-31-2026,11:10,GAMES02.ZIP,Z,3,2890\r\n"
      "(U),ZED,12-30-2026,19:35,Keen 4, Secret of the Oracle.zip,Z,0,2890\r\n"
      "(D),JOHN DOE,08-14-2026,21:05,GAME.ZIP,Z,2,1150\r\n"
      "(U),XMODEM USER,12-31-2026,12:00,,X,0,100\r\n"
      "(U),BROKEN,12-31-2026,12:00,CUT.ZIP,Z\r\n"
      "(U),J\xc3\x9cRGEN,01-01-2027,10:00,M\xc3\xbcsik 12-31-2026,10:00,.zip,Z,0,1\r\n";
  EXPECT_EQ(Found(log, ReadIcyBoardLog),
            (std::vector<std::string>{
                "DOOMWAD.ZIP|ADA BRIGHTWATER|12/30/26",
                "GAMES02.ZIP|CAROL O'NEIL, JR|12/31/26",
                "Keen 4, Secret of the Oracle.zip|ZED|12/30/26",
                "M\xc3\xbcsik 12-31-2026,10:00,.zip|J\xc3\x9cRGEN|01/01/27",
            }));
}

}  // namespace
}  // namespace skerrow::testing
