// Playing the renderer's ANSI output on a console that only takes direct calls (the console
// API of Windows before virtual-terminal support).
#pragma once

#include <cstdint>
#include <string_view>

namespace skerrow {

/// The calls such a console takes.
class ConsoleCalls {
 public:
  virtual ~ConsoleCalls() = default;
  /// Blanks the whole console in the attribute 7 and puts the cursor home.
  virtual void Clear() = 0;
  /// Puts the cursor at `column`, `row` (1-based).
  virtual void MoveTo(int column, int row) = 0;
  /// Colours for what follows: a DOS attribute (foreground, background; no blink, which such
  /// a console cannot show).
  virtual void SetAttribute(std::uint8_t attribute) = 0;
  /// One character, as a Unicode code point, at the cursor.
  virtual void Put(char32_t character) = 0;
  /// The console bell.
  virtual void Bell() = 0;
};

/// Turns `bytes`, as RenderChanges() and the bell write them (cursor moves, SGR colours,
/// clearing, UTF-8 text, BEL), into calls on `console`.
void PlayAnsi(std::string_view bytes, ConsoleCalls& console);

}  // namespace skerrow
