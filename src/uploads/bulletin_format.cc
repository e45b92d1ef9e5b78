#include "uploads/bulletin_format.h"

#include <string_view>

#include "console/dos_colours.h"
#include "text/byte_stream.h"
#include "text/text_writer.h"
#include "uploads/bulletin_json.h"
#include "uploads/display_encoder.h"

namespace skerrow {
namespace {

int Foreground(std::uint8_t attribute) { return attribute & 15; }
// The background's colour 0 to 7; 128 stands for a background of 8 or more.
int Background(std::uint8_t attribute) { return (attribute >> 4) & 7; }
bool Blinks(std::uint8_t attribute) { return (attribute & 128) != 0; }

std::string CodesColour(std::uint8_t attribute) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const int background = Background(attribute) | (Blinks(attribute) ? 8 : 0);
  return {'@', 'X', kHex[background], kHex[Foreground(attribute)]};
}

std::string AnsiColour(std::uint8_t attribute) {
  std::string sgr = "\x1b[0";
  if (Foreground(attribute) >= 8) sgr += ";1";
  if (Blinks(attribute)) sgr += ";5";
  sgr += ";" + std::to_string(30 + kAnsiColourOfDos[Foreground(attribute) & 7]);
  sgr += ";" + std::to_string(40 + kAnsiColourOfDos[Background(attribute)]);
  return sgr + "m";
}

// Pipe codes have no blink: a background of 8 or more shows as its low three bits.
std::string PipeColour(std::uint8_t attribute) {
  const auto code = [](int number) {
    return std::string{'|', static_cast<char>('0' + number / 10),
                       static_cast<char>('0' + number % 10)};
  };
  return code(16 + Background(attribute)) + code(Foreground(attribute));
}

// The line ends as the program writes them; StoredAsDosText() stores each LF as CR LF. A DOS
// console's line end is LF then CR: LF moves down, CR back to the first column.
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kConsoleLineEnd = "\n\r";

constexpr DisplayStyle kCodes{CodesColour,     "@MOREOFF@",           "",   kLineEnd,
                              kConsoleLineEnd, SysopText::kAsWritten, false};
constexpr DisplayStyle kPcboard{CodesColour,           "@POFF@", "", kLineEnd, kConsoleLineEnd,
                                SysopText::kAsWritten, false};
constexpr DisplayStyle kAnsi{AnsiColour,          "",   "\x1b[0m", kLineEnd, kLineEnd,
                             SysopText::kAsShown, false};
constexpr DisplayStyle kPipe{PipeColour,          "",   "|16|07", kLineEnd, kLineEnd,
                             SysopText::kAsShown, false};
constexpr DisplayStyle kPlain{NoColour, "", "", kLineEnd, kLineEnd, SysopText::kAsShown, false};

std::string StoredAsDosText(std::string_view written) {
  StringSink bytes;
  TextWriter out(bytes);
  out.Write(written);
  out.Flush();  // into memory: it cannot fail
  return bytes.bytes();
}

}  // namespace

std::string WriteBulletin(const Bulletin& bulletin, BulletinFormat format) {
  switch (format) {
    case BulletinFormat::kCodes:
      return StoredAsDosText(EncodeDisplay(bulletin, kCodes));
    case BulletinFormat::kPcboard:
      return StoredAsDosText(EncodeDisplay(bulletin, kPcboard));
    case BulletinFormat::kAnsi:
      return StoredAsDosText(EncodeDisplay(bulletin, kAnsi));
    case BulletinFormat::kPipe:
      return StoredAsDosText(EncodeDisplay(bulletin, kPipe));
    case BulletinFormat::kPlain:
      return StoredAsDosText(EncodeDisplay(bulletin, kPlain));
    case BulletinFormat::kJson:
      break;
  }
  return BulletinAsJson(bulletin);
}

}  // namespace skerrow
