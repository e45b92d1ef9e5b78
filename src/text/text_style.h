// The colours of a text, as DOS kept them in one attribute byte, and how each display spells
// them: the bulletin's formats, a terminal of today, the Windows console.
#pragma once

#include <cstdint>
#include <string>

namespace skerrow {

/// A DOS text attribute: a foreground of sixteen colours (8 to 15 the bright ones), a
/// background of eight, and blink (bit 7), which a display without blink may show as a bright
/// background instead.
struct TextStyle {
  std::uint8_t attribute = 0x07;

  constexpr int foreground() const { return attribute & 15; }
  constexpr int background() const { return (attribute >> 4) & 7; }
  constexpr bool blinks() const { return (attribute & 128) != 0; }
  constexpr bool bright() const { return foreground() >= 8; }
  bool operator==(const TextStyle&) const = default;
};

/// Light grey on black: what DOS started with, and what a terminal's own colours stand for.
inline constexpr TextStyle kOwnColours{0x07};

/// PCBoard's "@X" code: "@X", then the background (8 and up where it blinks) and the
/// foreground in hexadecimal.
std::string CodesSpelling(TextStyle style);

/// The whole colour as ANSI.SYS takes it: ESC [ 0, bold for a bright foreground, 5 for blink,
/// then the foreground and the background, and m.
std::string AnsiSysSpelling(TextStyle style);

/// The pipe codes of Mystic, WWIV, Renegade and Synchronet: the background as |16 to |23, then
/// the foreground as |00 to |15. Pipe codes have no blink.
std::string PipeSpelling(TextStyle style);

/// The colour on a terminal of today: ESC [ 0, the foreground (90 and up for the bright ones)
/// unless it is the terminal's own light grey, the background unless it is black, 5 for blink,
/// and m.
std::string TerminalSpelling(TextStyle style);

}  // namespace skerrow
