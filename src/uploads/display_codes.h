// The BBS's display codes in a bulletin, read as the BBS shows them to a caller.
#pragma once

#include <cstdint>
#include <string_view>

namespace skerrow {

/// ANSI's number (30 + n for a foreground, 40 + n for a background) of each of the eight DOS
/// colours: 1 is blue, 4 red, 6 brown.
inline constexpr int kAnsiColourOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

/// What a caller's terminal meets in a bulletin, piece by piece: `Colour(attribute)` for each
/// "@X" and two hexadecimal digits of either case (background, then foreground, as a DOS text
/// attribute: the background in bits 4 to 6, 128 for a background of 8 or more, which blinks),
/// and `Text(bytes)` for the bytes between them, line ends (CR, LF) included. "@MOREOFF@" is
/// left out; the other paging codes are text, as the BBS shows them.
template <class Reader>
void ReadDisplayCodes(std::string_view bulletin, Reader& reader);

namespace display_codes {

constexpr std::string_view kMoreOff = "@MOREOFF@";

// The value of the hexadecimal digit `c`, or -1.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The attribute of the colour code at the start of `text` ("@X0E"), or -1 when none is there.
constexpr int ColourCode(std::string_view text) {
  if (text.size() < 4 || !text.starts_with("@X")) return -1;
  const int background = HexDigit(text[2]);
  const int foreground = HexDigit(text[3]);
  if (background < 0 || foreground < 0) return -1;
  return (background & 7) << 4 | foreground | (background >= 8 ? 128 : 0);
}

}  // namespace display_codes

template <class Reader>
void ReadDisplayCodes(std::string_view bulletin, Reader& reader) {
  std::size_t text = 0;
  for (std::size_t at = bulletin.find('@'); at != std::string_view::npos;
       at = bulletin.find('@', at)) {
    const std::string_view rest = bulletin.substr(at);
    const int attribute = display_codes::ColourCode(rest);
    const std::size_t code = attribute >= 0                         ? 4
                             : rest.starts_with(display_codes::kMoreOff) ? display_codes::kMoreOff.size()
                                                                         : 0;
    if (code == 0) {
      ++at;
      continue;
    }
    if (at > text) reader.Text(bulletin.substr(text, at - text));
    if (attribute >= 0) reader.Colour(static_cast<std::uint8_t>(attribute));
    at += code;
    text = at;
  }
  if (text < bulletin.size()) reader.Text(bulletin.substr(text));
}

}  // namespace skerrow
