#include "console/bulletin_preview.h"

#include <cstdint>

#include "console/cp437.h"
#include "console/renderer.h"

namespace skerrow {
namespace {

constexpr std::string_view kMoreOff = "@MOREOFF@";

// The value of the hexadecimal digit `c`, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The attribute of the colour code at the start of `text` ("@X0E"), or -1 when none is there.
int ColourCode(std::string_view text) {
  if (text.size() < 4 || !text.starts_with("@X")) return -1;
  const int background = HexDigit(text[2]);
  const int foreground = HexDigit(text[3]);
  if (background < 0 || foreground < 0) return -1;
  return (background & 7) << 4 | foreground | (background >= 8 ? 128 : 0);
}

}  // namespace

std::string PreviewBulletin(std::string_view bytes, bool colours) {
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string_view rest = bytes.substr(at);
    if (const int attribute = ColourCode(rest); attribute >= 0) {
      if (colours) shown += SelectAttribute(static_cast<std::uint8_t>(attribute));
      at += 4;
    } else if (rest.starts_with(kMoreOff)) {
      at += kMoreOff.size();
    } else {
      const auto c = static_cast<unsigned char>(bytes[at++]);
      if (c == '\n') {
        shown += '\n';
      } else if (c != '\r') {
        shown += GlyphAsUtf8(c);
      }
    }
  }
  if (colours) shown += SelectAttribute(Screen::kStartAttribute);
  return shown;
}

}  // namespace skerrow
