#include "uploads/bulletin_json.h"

#include <string_view>

#include "text/cp437.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

// `text` as a JSON string: code page 437 decoded, trailing blanks removed, escaped.
std::string JsonString(std::string_view text) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128) {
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

std::string_view TextOf(const BulletinLine& line, PieceSource source) {
  const BulletinPiece* piece = PieceOf(line, source);
  return piece == nullptr ? std::string_view() : std::string_view(piece->text);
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
    json += "{\"file\": " + JsonString(TextOf(line, PieceSource::kFileName)) +
            ", \"uploader\": " + JsonString(TextOf(line, PieceSource::kUploader)) +
            ", \"date\": " + JsonString(TextOf(line, PieceSource::kDate)) + "}";
    separator = ",\n  ";
  }
  return json + "\n]}\n";
}

}  // namespace skerrow
