#include "uploads/bulletin_format.h"

#include <string_view>

#include "text/byte_stream.h"
#include "text/text_style.h"
#include "text/text_writer.h"
#include "uploads/bulletin_json.h"
#include "uploads/display_encoder.h"

namespace skerrow {
namespace {

// The line ends as the program writes them; StoredAsDosText() stores each LF as CR LF. A DOS
// console's line end is LF then CR: LF moves down, CR back to the first column.
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kConsoleLineEnd = "\n\r";

constexpr DisplayStyle kCodes{CodesSpelling,   "@MOREOFF@",           "",   kLineEnd,
                              kConsoleLineEnd, SysopText::kAsWritten, false};
constexpr DisplayStyle kPcboard{CodesSpelling,         "@POFF@", "", kLineEnd, kConsoleLineEnd,
                                SysopText::kAsWritten, false};
constexpr DisplayStyle kAnsi{AnsiSysSpelling,     "",   "\x1b[0m", kLineEnd, kLineEnd,
                             SysopText::kAsShown, false};
constexpr DisplayStyle kPipe{PipeSpelling,        "",   "|16|07", kLineEnd, kLineEnd,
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

std::string WriteLines(const std::vector<BulletinLine>& lines, BulletinFormat format) {
  switch (format) {
    case BulletinFormat::kCodes:
      return StoredAsDosText(EncodeDisplay(lines, kCodes));
    case BulletinFormat::kPcboard:
      return StoredAsDosText(EncodeDisplay(lines, kPcboard));
    case BulletinFormat::kAnsi:
      return StoredAsDosText(EncodeDisplay(lines, kAnsi));
    case BulletinFormat::kPipe:
      return StoredAsDosText(EncodeDisplay(lines, kPipe));
    case BulletinFormat::kPlain:
    case BulletinFormat::kJson:
      break;
  }
  return StoredAsDosText(EncodeDisplay(lines, kPlain));
}

std::string WriteBulletin(const Bulletin& bulletin, BulletinFormat format) {
  if (format == BulletinFormat::kJson) return BulletinAsJson(bulletin);
  return WriteLines(LayOut(bulletin), format);
}

}  // namespace skerrow
