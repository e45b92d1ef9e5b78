#include "uploads/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp437.h"
#include "uploads/bulletin_format.h"
#include "uploads/bulletin_preview.h"

namespace skerrow {
namespace {

// The bytes each display format, and the preview, writes for a bulletin of one line that holds
// `shown` alone, in light grey.
struct Written {
  std::string name;
  std::string (*write)(const std::vector<BulletinLine>&);
  std::string (*expected)(const std::string& shown);
};

std::string Utf8(const std::string& cp437) {
  std::string utf8;
  for (const char c : cp437) utf8 += GlyphAsUtf8(static_cast<std::uint8_t>(c));
  return utf8;
}

const Written kEveryDisplay[] = {
    {"codes",
     [](const std::vector<BulletinLine>& b) { return WriteLines(b, BulletinFormat::kCodes); },
     [](const std::string& s) { return "@MOREOFF@@X07" + s + "\r\n"; }},
    {"pcboard",
     [](const std::vector<BulletinLine>& b) { return WriteLines(b, BulletinFormat::kPcboard); },
     [](const std::string& s) { return "@POFF@@X07" + s + "\r\n"; }},
    {"ansi",
     [](const std::vector<BulletinLine>& b) { return WriteLines(b, BulletinFormat::kAnsi); },
     [](const std::string& s) { return "\x1b[0;37;40m" + s + "\x1b[0m\r\n"; }},
    {"pipe",
     [](const std::vector<BulletinLine>& b) { return WriteLines(b, BulletinFormat::kPipe); },
     [](const std::string& s) { return "|16|07" + s + "|16|07\r\n"; }},
    {"plain",
     [](const std::vector<BulletinLine>& b) { return WriteLines(b, BulletinFormat::kPlain); },
     [](const std::string& s) { return s + "\r\n"; }},
    {"preview", [](const std::vector<BulletinLine>& b) { return PreviewLines(b, false); },
     [](const std::string& s) { return Utf8(s) + "\n"; }},
};

struct Case {
  std::string text;
  std::string shown;  // what every display shows of it in a caller's text
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      // PCBoard's and Synchronet's '@' codes; a '@' before a blank is text.
      {"Ada @ home", "Ada @ home"},
      {"Ada@", "Ada?"},
      {"@X41Red", "?X41Red"},
      {"@x0f", "?x0f"},
      {"@CLS@", "?CLS?"},
      {"me@@host", "me??host"},
      // Every '|': pipe colours, Mystic's and WWIV's codes.
      {"|04Red", "?04Red"},
      {"||1", "??1"},
      {"Mia |CL Clear", "Mia ?CL Clear"},
      {"A|PNWAIT.ZIP", "A?PNWAIT.ZIP"},
      {"|{pausescr}", "?{pausescr}"},
      {"|[J |#1 |@x", "?[J ?#1 ??x"},
      {"trailing|", "trailing?"},
      // '%' before a letter or digit, in either case; before anything else it is text.
      {"%UN", "?UN"},
      {"%cl %Pa", "?cl ?Pa"},
      {"%9", "?9"},
      {"50% off", "50% off"},
      {"%.", "%."},
      {"100%", "100?"},
      {"30 characters, then 50%", "30 characters, then 50?"},
      // '^' before a digit: Renegade's colours.
      {"^4Red", "?4Red"},
      {"^x ^ 2^", "^x ^ 2?"},
      // Terminal sequences, 7-bit and as UTF-8's C1 controls; other bytes above 127 stay.
      {"\x1b[2J", "?[2J"},
      {"\x1b]0;X\a", "?]0;X?"},
      {"\xc2\x9b"
       "2J",
       "??2J"},
      {"\xc2\x9d"
       "0;T\xc2\x9c",
       "??0;T??"},
      {"\xc2\x80 \xc2\x9f", "?? ??"},
      {"\xc2\xa0 \xc2 \x9b \xc2\xc2\x9b", "\xc2\xa0 \xc2 \x9b \xc2??"},
      {"\xb0\xb1\xb2\xdb \x80\x9b\xe1\xff", "\xb0\xb1\xb2\xdb \x80\x9b\xe1\xff"},
      // A LF breaks no row, so no caller's byte starts a line.
      {"A\n!|*|e.ZIP", "A?!?*?e.ZIP"},
      {"two\nlines", "two?lines"},
  };
  for (int byte = 1; byte < 32; ++byte) {
    cases.push_back({"a" + std::string(1, static_cast<char>(byte)) + "b", "a?b"});
  }
  cases.push_back(
      {"a\x7f"
       "b",
       "a?b"});
  return cases;
}

TEST(ShownText, ACallersTextIsOnlyTextInEveryDisplay) {
  const PieceSource sources[] = {PieceSource::kFileName, PieceSource::kUploader,
                                 PieceSource::kDate};
  for (const Case& c : Cases()) {
    for (const PieceSource source : sources) {
      const std::vector<BulletinLine> bulletin{{{{kOwnColours, source, c.text}}}};
      for (const Written& display : kEveryDisplay) {
        EXPECT_EQ(display.write(bulletin), display.expected(c.shown))
            << "text '" << c.text << "' from source " << static_cast<int>(source) << " in "
            << display.name;
      }
    }
  }
}

TEST(ShownText, TheSysopsNameKeepsItsCodesAndAsShownLosesItsControlBytes) {
  const BulletinPiece name{kOwnColours, PieceSource::kBbsName, "@X0A|04%UN^1\x01 Node"};
  EXPECT_EQ(ShownText(name, SysopText::kAsWritten), "@X0A|04%UN^1\x01 Node");
  EXPECT_EQ(ShownText(name, SysopText::kAsShown), "@X0A|04%UN^1? Node");
  const BulletinPiece own{kOwnColours, PieceSource::kProgram, "@X0E |04 \xf0"};
  EXPECT_EQ(ShownText(own, SysopText::kAsShown), own.text);
}

}  // namespace
}  // namespace skerrow
