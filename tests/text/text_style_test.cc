/*
 * Checks the four spellings of one DOS attribute byte, for a terminal, for ANSI.SYS, as '@X' codes
 * and as pipe codes, against a table of expected strings.
 */
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrow {
namespace {

TEST(TextStyle, EachDisplaySpellsTheSameColours) {
  struct Case {
    int attribute;
    std::string terminal;
    std::string ansi_sys;
    std::string codes;
    std::string pipe;
  };
  // The low four bits are the foreground, the next three the background, and the top bit blinks:
  // 138 is 0x8A, colour 10 on 0, blinking. The terminal spells bright colours as 90 to 97 and
  // leaves out colour 7 and background 0; ANSI.SYS puts a 1 before 30 to 37 and names both. Pipe
  // codes drop the blink, so 138 and 10 both give |16|10, and add 16 to the background, so 0x4e
  // gives |20|14.
  const Case cases[] = {
      {7, "\x1b[0m", "\x1b[0;37;40m", "@X07", "|16|07"},
      {0, "\x1b[0;30m", "\x1b[0;30;40m", "@X00", "|16|00"},
      {1, "\x1b[0;34m", "\x1b[0;34;40m", "@X01", "|16|01"},
      {4, "\x1b[0;31m", "\x1b[0;31;40m", "@X04", "|16|04"},
      {6, "\x1b[0;33m", "\x1b[0;33;40m", "@X06", "|16|06"},
      {8, "\x1b[0;90m", "\x1b[0;1;30;40m", "@X08", "|16|08"},
      {9, "\x1b[0;94m", "\x1b[0;1;34;40m", "@X09", "|16|09"},
      {10, "\x1b[0;92m", "\x1b[0;1;32;40m", "@X0A", "|16|10"},
      {12, "\x1b[0;91m", "\x1b[0;1;31;40m", "@X0C", "|16|12"},
      {13, "\x1b[0;95m", "\x1b[0;1;35;40m", "@X0D", "|16|13"},
      {14, "\x1b[0;93m", "\x1b[0;1;33;40m", "@X0E", "|16|14"},
      {15, "\x1b[0;97m", "\x1b[0;1;37;40m", "@X0F", "|16|15"},
      {138, "\x1b[0;92;5m", "\x1b[0;1;5;32;40m", "@X8A", "|16|10"},
      {135, "\x1b[0;5m", "\x1b[0;5;37;40m", "@X87", "|16|07"},
      {0x1f, "\x1b[0;97;44m", "\x1b[0;1;37;44m", "@X1F", "|17|15"},
      {0x4e, "\x1b[0;93;41m", "\x1b[0;1;33;41m", "@X4E", "|20|14"},
  };
  for (const Case& c : cases) {
    const TextStyle style{static_cast<std::uint8_t>(c.attribute)};
    EXPECT_EQ(TerminalSpelling(style), c.terminal) << "attribute " << c.attribute;
    EXPECT_EQ(AnsiSysSpelling(style), c.ansi_sys) << "attribute " << c.attribute;
    EXPECT_EQ(CodesSpelling(style), c.codes) << "attribute " << c.attribute;
    EXPECT_EQ(PipeSpelling(style), c.pipe) << "attribute " << c.attribute;
  }
}

}  // namespace
}  // namespace skerrow
