#include "uploads/bulletin_json.h"

#include <string_view>

#include "text/cp437.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

// `text` as a JSON string: decoded from code page 437, or UTF-8 as it is (U+FFFD for a byte
// that is no UTF-8), trailing blanks removed, escaped.
std::string JsonString(std::string_view text, TextCode code = TextCode::kCp437) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128 && code == TextCode::kUtf8) {
      const std::size_t length = Utf8SequenceLength(byte);
      bool whole = length > 1 && length <= text.size() - at;
      for (std::size_t i = 1; whole && i < length; ++i) {
        whole = (static_cast<unsigned char>(text[at + i]) & 0xc0) == 0x80;
      }
      if (!whole) {
        json += "\\ufffd";
        continue;
      }
      json += text.substr(at, length);
      at += length - 1;
    } else if (byte >= 128) {
      json += GlyphAsUtf8(byte);
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (byte < 32 || byte == 127 || c == '<' || c == '>' || c == '&') {
      constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[byte >> 4];
      json += kHex[byte & 15];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The first piece of `line` that came from `source`.
const BulletinPiece* PieceOf(const BulletinLine& line, PieceSource source) {
  for (const BulletinPiece& piece : line.pieces) {
    if (piece.source == source) return &piece;
  }
  return nullptr;
}

// The text from the log that `line` shows for `source`, as JSON writes it.
std::string LoggedJson(const BulletinLine& line, PieceSource source) {
  const BulletinPiece* piece = PieceOf(line, source);
  return piece == nullptr ? JsonString({}) : JsonString(piece->logged, piece->code);
}

// The BBS name without the "@X" colour codes a display shows as colours.
std::string BbsNameText(const BulletinLine& title) {
  std::string text;
  if (const BulletinPiece* name = PieceOf(title, PieceSource::kBbsName)) {
    for (const BulletinPiece& stretch : ColouredBySysopCodes(*name)) text += stretch.text;
  }
  return text;
}

}  // namespace

std::string BulletinAsJson(const Bulletin& bulletin) {
  std::string json =
      "{\"bbs\": " + JsonString(BbsNameText(bulletin.lines.front())) + ", \"uploads\": [";
  const char* separator = "\n  ";
  for (const BulletinLine& line : bulletin.lines) {
    if (!line.holds_upload) continue;
    json += separator;
    json += "{\"file\": " + LoggedJson(line, PieceSource::kFileName) +
            ", \"uploader\": " + LoggedJson(line, PieceSource::kUploader) +
            ", \"date\": " + LoggedJson(line, PieceSource::kDate) + "}";
    separator = ",\n  ";
  }
  return json + "\n]}\n";
}

}  // namespace skerrow
