#include "uploads/bulletin_format.h"

#include <string_view>

#include "console/dos_colours.h"
#include "text/byte_stream.h"
#include "text/text_writer.h"
#include "uploads/bulletin_json.h"
#include "uploads/shown_text.h"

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

std::string NoColour(std::uint8_t) { return {}; }

// What sets one display format apart from another.
struct DisplayStyle {
  std::string (*colour)(std::uint8_t attribute);
  std::string_view start;
  std::string_view before_last_line_end;
  SysopControls sysop;
  bool console_line_ends;
};

constexpr DisplayStyle kCodes{CodesColour, "@MOREOFF@", "", SysopControls::kKept, true};
constexpr DisplayStyle kAnsi{AnsiColour, "", "\x1b[0m", SysopControls::kShownAsQuestionMarks,
                             false};
constexpr DisplayStyle kPipe{PipeColour, "", "|16|07", SysopControls::kShownAsQuestionMarks, false};
constexpr DisplayStyle kPlain{NoColour, "", "", SysopControls::kShownAsQuestionMarks, false};

std::string EncodeDisplay(const Bulletin& bulletin, const DisplayStyle& style) {
  StringSink bytes;
  TextWriter out(bytes);  // every LF stored as CR LF, as DOS stores text
  out.Write(style.start);
  int current = -1;
  for (const BulletinLine& line : bulletin.lines) {
    for (const BulletinPiece& piece : line.pieces) {
      if (piece.attribute != current) {
        out.Write(style.colour(piece.attribute));
        current = piece.attribute;
      }
      // A LF that a file name brought breaks the row there.
      out.Write(ShownText(piece, style.sysop));
    }
    if (&line == &bulletin.lines.back()) out.Write(style.before_last_line_end);
    // A DOS console's line end: LF moves down, CR back to the first column.
    out.Write(style.console_line_ends && line.console_line_end ? "\n\r" : "\n");
  }
  out.Flush();  // into memory: it cannot fail
  return bytes.bytes();
}

}  // namespace

std::string WriteBulletin(const Bulletin& bulletin, BulletinFormat format) {
  switch (format) {
    case BulletinFormat::kCodes:
      return EncodeDisplay(bulletin, kCodes);
    case BulletinFormat::kAnsi:
      return EncodeDisplay(bulletin, kAnsi);
    case BulletinFormat::kPipe:
      return EncodeDisplay(bulletin, kPipe);
    case BulletinFormat::kPlain:
      return EncodeDisplay(bulletin, kPlain);
    case BulletinFormat::kJson:
      break;
  }
  return BulletinAsJson(bulletin);
}

}  // namespace skerrow
