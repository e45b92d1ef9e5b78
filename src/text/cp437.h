// The characters of code page 437, as a terminal of today shows them.
#pragma once

#include <cstdint>
#include <string_view>

namespace skerrow {

/// The UTF-8 bytes of the glyph for `code`: the graphics for 1 to 31 and 127 (TAB is a white
/// circle), the letters, lines and symbols above 127.
std::string_view GlyphAsUtf8(std::uint8_t code);

/// The Unicode code point of the glyph for `code`.
char32_t GlyphCodePoint(std::uint8_t code);

/// The code point of `sequence`, one whole and well-formed UTF-8 sequence.
char32_t Utf8CodePoint(std::string_view sequence);

}  // namespace skerrow
