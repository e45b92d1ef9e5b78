/*
 * Checks which characters of a text reach the display formats and which become a question mark.
 * Cases lists callers' texts with the result expected of each, and the first test writes each one
 * from three caller sources in four formats, with OneLine supplying the bytes around it. The
 * second test calls ShownText directly for the BBS name and the program's own text, which follow
 * other rules.
 */
#include "uploads/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uploads/bulletin_format.h"

namespace skerrow {
namespace {

// The bytes a display format writes for a bulletin of one line that holds `shown` alone, in
// light grey, with LF stored as CR LF.
std::string OneLine(BulletinFormat format, std::string shown) {
  // Inserting the CR moves the LF to at + 1, so the search goes on at at + 2; from at + 1 it would
  // find the same LF again and never finish.
  for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 2)) {
    shown.insert(at, "\r");
  }
  switch (format) {
    case BulletinFormat::kCodes:
      return "@MOREOFF@@X07" + shown + "\r\n";
    case BulletinFormat::kAnsi:
      return "\x1b[0;37;40m" + shown + "\x1b[0m\r\n";
    case BulletinFormat::kPipe:
      return "|16|07" + shown + "|16|07\r\n";
    default:
      return shown + "\r\n";
  }
}

struct Case {
  std::string text;
  std::string from_log;  // what every format shows of it in a caller's text
};

// An '@' stays only before a blank, so both in "me@@host" change, as does one that ends the text.
// A '|' changes before a digit: in "||1" the first is followed by another '|' and stays. A '%'
// changes before capital letters, while "%un" and "%1" stay. Bytes from 128 up are glyphs and
// pass.
std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"Ada @ home", "Ada @ home"},
      {"Ada@", "Ada?"},
      {"@X41Red", "?X41Red"},
      {"@x0f", "?x0f"},
      {"@CLS@", "?CLS?"},
      {"me@@host", "me??host"},
      {"@\n", "?\n"},
      {"|04Red", "?04Red"},
      {"||1", "|?1"},
      {"a|b |", "a|b |"},
      {"%UN", "?UN"},
      {"%un 5% %1", "%un 5% %1"},
      {"\x1b[2J", "?[2J"},
      {"\x1b]0;X\a", "?]0;X?"},
      {"two\nlines", "two\nlines"},
      {"\xb0\xb1\xb2\xdb \x80\x9b\xe1\xff", "\xb0\xb1\xb2\xdb \x80\x9b\xe1\xff"},
  };
  // NUL is left out of the loop, and LF is skipped because it stays a line feed; the table above
  // covers it.
  for (int byte = 1; byte < 32; ++byte) {
    if (byte != '\n') cases.push_back({"a" + std::string(1, static_cast<char>(byte)) + "b", "a?b"});
  }
  // The literal is split because the "b" would otherwise be read as a third hex digit of the
  // escape.
  cases.push_back(
      {"a\x7f"
       "b",
       "a?b"});
  return cases;
}

// The question marks do not depend on the format: an '@' code is replaced in the ANSI, pipe and
// plain output too.
TEST(ShownText, ACallersTextIsOnlyTextInEveryFormat) {
  const BulletinFormat formats[] = {BulletinFormat::kCodes, BulletinFormat::kAnsi,
                                    BulletinFormat::kPipe, BulletinFormat::kPlain};
  const PieceSource sources[] = {PieceSource::kFileName, PieceSource::kUploader,
                                 PieceSource::kDate};
  for (const Case& c : Cases()) {
    for (const PieceSource source : sources) {
      const Bulletin bulletin{{{{{0x07, source, c.text}}}}};
      for (const BulletinFormat format : formats) {
        EXPECT_EQ(WriteBulletin(bulletin, format), OneLine(format, c.from_log))
            << "text '" << c.text << "' from source " << static_cast<int>(source) << " in format "
            << static_cast<int>(format);
      }
    }
  }
}

// In the BBS name the setting decides about control bytes alone: \x01 is kept or becomes '?',
// while "@X0A", "|04" and "%UN" pass either way. The program's own text comes back unchanged.
TEST(ShownText, TheSysopsNameKeepsItsCodesAndOnlyTheCodesFormatItsControlBytes) {
  const BulletinPiece name{0x07, PieceSource::kBbsName, "@X0A|04%UN\x01 Node"};
  EXPECT_EQ(ShownText(name, SysopControls::kKept), "@X0A|04%UN\x01 Node");
  EXPECT_EQ(ShownText(name, SysopControls::kShownAsQuestionMarks), "@X0A|04%UN? Node");
  const BulletinPiece own{0x07, PieceSource::kProgram, "@X0E |04 \xf0"};
  EXPECT_EQ(ShownText(own, SysopControls::kShownAsQuestionMarks), own.text);
}

}  // namespace
}  // namespace skerrow
