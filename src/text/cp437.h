// The characters of code page 437, as a terminal of today shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skerrow {

/// The UTF-8 bytes of the glyph for `code`: the graphics for 1 to 31 and 127 (TAB is a white
/// circle), the letters, lines and symbols above 127.
std::string_view GlyphAsUtf8(std::uint8_t code);

/// The Unicode code point of the glyph for `code`.
char32_t GlyphCodePoint(std::uint8_t code);

/// The code point of `sequence`, one whole and well-formed UTF-8 sequence.
char32_t Utf8CodePoint(std::string_view sequence);

/// The byte of code page 437 whose glyph is `code` (ASCII as it is), or '?' where it has none.
char Cp437Of(char32_t code);

/// The length of the UTF-8 sequence that the lead byte `lead` opens, or 0 for no lead byte.
std::size_t Utf8SequenceLength(unsigned char lead);

/// `utf8` in code page 437: each whole sequence as Cp437Of() gives it, '?' for a byte that is
/// no UTF-8.
std::string Utf8AsCp437(std::string_view utf8);

}  // namespace skerrow
