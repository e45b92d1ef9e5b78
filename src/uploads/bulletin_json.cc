/*
 * Writes the BBS name and the real uploads as one JSON object. Every text goes through one
 * escaping function, which decodes it by its own code, so bytes of 128 and up leave as UTF-8 or as
 * an escape.
 */
#include "uploads/bulletin_json.h"

#include <string_view>

#include "text/cp437.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

// `text` as a JSON string: decoded from code page 437, or UTF-8 as it is (U+FFFD for a byte
// that is no UTF-8), trailing blanks removed, escaped.
std::string JsonString(std::string_view text, TextCode code = TextCode::kCp437) {
  // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, leaving an
  // empty string.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128 && code == TextCode::kUtf8) {
      const std::size_t length = Utf8SequenceLength(byte);
      // The length check comes first, so the loop never reads past the end of a cut-off sequence.
      bool whole = length > 1 && length <= text.size() - at;
      for (std::size_t i = 1; whole && i < length; ++i) {
        whole = (static_cast<unsigned char>(text[at + i]) & 0xc0) == 0x80;
      }
      if (!whole) {
        json += "\\ufffd";
        continue;
      }
      json += text.substr(at, length);
      // The loop's own ++at steps over the last byte.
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

}  // namespace

std::string BulletinAsJson(const Bulletin& bulletin) {
  std::string json =
      "{\"bbs\": " + JsonString(WithoutSysopCodes(bulletin.bbs_name)) + ", \"uploads\": [";
  // The comma comes with the second upload onwards, so none trails and an empty list still closes
  // properly.
  const char* separator = "\n  ";
  for (const BulletinRow& row : bulletin.rows) {
    if (!row.holds_upload) continue;
    json += separator;
    json += "{\"file\": " + JsonString(row.file, row.code) +
            ", \"uploader\": " + JsonString(row.uploader, row.code) +
            ", \"date\": " + JsonString(row.date, row.code) + "}";
    separator = ",\n  ";
  }
  return json + "\n]}\n";
}

}  // namespace skerrow
