/*
 * Translates between code page 437 bytes, Unicode code points and UTF-8 through one table of UTF-8
 * strings indexed by the byte. Going out, a byte picks its string, which can then be decoded to a
 * code point. Coming back, text is cut into sequences by their lead bytes, each is decoded, and a
 * code point beyond ASCII is looked up in a list derived from the same table, so the two
 * directions agree on the upper half. A character without a match and a stray byte both become
 * '?', so converting a text has no failure to report.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>

namespace skerrow {
namespace {

// UTF-8 of each code page 437 character; 1 to 31 and 127 as their graphics, 0 as a blank.
// clang-format off
constexpr std::array<const char*, 256> kGlyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",  // 0
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",  // 8
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",  // 16
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",  // 24
    " ", "!", "\"", "#", "$", "%", "&", "'",  // 32
    "(", ")", "*", "+", ",", "-", ".", "/",  // 40
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48
    "8", "9", ":", ";", "<", "=", ">", "?",  // 56
    "@", "A", "B", "C", "D", "E", "F", "G",  // 64
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 88
    "`", "a", "b", "c", "d", "e", "f", "g",  // 96
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",  // 120
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",  // 128
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",  // 136
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",  // 144
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",  // 152
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",  // 160
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",  // 168
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",  // 176
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",  // 184
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",  // 192
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",  // 200
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",  // 208
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",  // 216
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",  // 224
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",  // 232
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",  // 240
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",  // 248
};
// clang-format on

}  // namespace

// Every value of the index type has an entry, so no range check is needed. The view points at a
// string literal and stays valid for the whole run.
std::string_view GlyphAsUtf8(std::uint8_t code) { return kGlyphs[code]; }

char32_t GlyphCodePoint(std::uint8_t code) { return Utf8CodePoint(kGlyphs[code]); }

// The sequence must not be empty, and its form is not checked here: Utf8AsCp437() tests the length
// and the continuation bytes before it calls this.
char32_t Utf8CodePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  // The sequence's size tells how many low bits of the lead carry data: 0x7f >> 2 keeps five, >> 3
  // four, >> 4 three. Each later byte adds six. For c3 a9, 0xc3 & 0x1f is 3, and 3 << 6 | 0x29 is
  // 0xe9.
  char32_t point = lead & (0x7fu >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    point = point << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3fu);
  }
  return point;
}

char Cp437Of(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  // Built once, by the first call with a code beyond ASCII, and kept for later calls. Index 0
  // stands for byte 128, hence the 128 taken off here and added back below.
  static const std::array<char32_t, 128> upper = [] {
    std::array<char32_t, 128> codes{};
    for (int byte = 128; byte < 256; ++byte) {
      codes[static_cast<std::size_t>(byte - 128)] = GlyphCodePoint(static_cast<std::uint8_t>(byte));
    }
    return codes;
  }();
  // U+00E9 is found at index 2 and gives byte 130. The glyphs of bytes 1 to 31 are not in this
  // list, so U+263A gives '?'.
  const auto found = std::find(upper.begin(), upper.end(), code);
  return found == upper.end() ? '?' : static_cast<char>(128 + (found - upper.begin()));
}

// c0 and c1 could open only overlong forms, and f5 and above only code points past U+10FFFF, so
// they count as no lead byte, like the continuation bytes 80 to bf.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

std::string Utf8AsCp437(std::string_view utf8) {
  std::string cp437;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[at]));
    // The length is held against what is left before any later byte is looked at, so a sequence
    // cut off by the end of the text is not read past it.
    bool whole = length != 0 && length <= utf8.size() - at;
    for (std::size_t i = 1; whole && i < length; ++i) {
      whole = (static_cast<unsigned char>(utf8[at + i]) & 0xc0) == 0x80;
    }
    // A broken sequence costs only its first byte: in c3 41 the c3 becomes '?', and the 41 is then
    // read afresh as 'A'.
    if (!whole) length = 1;
    cp437 += whole ? Cp437Of(Utf8CodePoint(utf8.substr(at, length))) : '?';
    at += length;
  }
  return cp437;
}

}  // namespace skerrow
