#include "uploads/bulletin_format.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrow {
namespace {

TEST(FormatBulletin, ColourCodesBecomeWholeSgrSequencesOrNothing) {
  struct Case {
    std::string codes;
    std::string ansi;
    std::string plain;
  };
  const Case cases[] = {
      {"@X0Eabc\r\n", "\x1b[0;1;33;40mabc\x1b[0m\r\n", "abc\r\n"},
      {"@X04-=-", "\x1b[0;31;40m-=-\x1b[0m", "-=-"},
      {"@X07x@X70y", "\x1b[0;37;40mx\x1b[0;30;47my\x1b[0m", "xy"},
      {"@X8F!\r\n", "\x1b[0;1;5;37;40m!\x1b[0m\r\n", "!\r\n"},
      {"@X1a@XC3", "\x1b[0;1;32;44m\x1b[0;5;36;41m\x1b[0m", ""},
      {"@MOREOFF@@X0Dtitle\r\n\r", "\x1b[0;1;35;40mtitle\r\n\r\x1b[0m", "title\r\n\r"},
      {"@MORE@ @CR@", "@MORE@ @CR@\x1b[0m", "@MORE@ @CR@"},
      {"@XZ1 @X0 @X", "@XZ1 @X0 @X\x1b[0m", "@XZ1 @X0 @X"},
      {"me@@X0Ehost", "me@\x1b[0;1;33;40mhost\x1b[0m", "me@host"},
      {std::string("a\x1b[2J\a\x7f\x01\tb\r\n", 12), "a?[2J????b\x1b[0m\r\n", "a?[2J????b\r\n"},
      {"\xf0\r\n", "\xf0\x1b[0m\r\n", "\xf0\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBulletin(c.codes, BulletinFormat::kAnsi), c.ansi) << c.codes;
    EXPECT_EQ(FormatBulletin(c.codes, BulletinFormat::kPlain), c.plain) << c.codes;
    EXPECT_EQ(FormatBulletin(c.codes, BulletinFormat::kCodes), c.codes) << c.codes;
  }
}

}  // namespace
}  // namespace skerrow
