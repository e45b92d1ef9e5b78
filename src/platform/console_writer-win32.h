// Writing to a Windows console through its own calls: characters as UTF-16, colours as the
// console's attributes. Every Windows console takes these (the classic one, Windows Terminal,
// Wine's), whatever its code page, while virtual-terminal sequences are not carried through
// whole by all of them.
#pragma once

#include <windows.h>

#include "platform/ansi_playback.h"

namespace skerrow {

/// The console attribute that shows the DOS `attribute` on a console whose own colours are
/// `own`: the console's own colours for the terminal's own (light grey on black, blinking or
/// not), else the foreground on the DOS background, or on the console's own background where
/// the DOS one is black. A console cannot blink: the blink bit is left out.
WORD ConsoleAttribute(std::uint8_t attribute, WORD own);

/// The console calls on the console `console` (not owned). Positions count from the top left
/// of the console's window as it was when this was made.
class ConsoleWriter final : public ConsoleCalls {
 public:
  explicit ConsoleWriter(HANDLE console);
  /// The console's own colours, as they were when this was made.
  WORD own_attribute() const { return own_attribute_; }
  /// How many cells its window shows.
  COORD window() const { return window_; }
  /// The system's error code of the first write that failed, or 0.
  DWORD error() const { return error_; }

  void Clear() override;
  void MoveTo(int column, int row) override;
  void SetAttribute(std::uint8_t attribute) override;
  void Put(char32_t character) override;
  void Bell() override;

 private:
  void Write(const wchar_t* units, DWORD count);

  HANDLE console_;
  WORD own_attribute_ = 7;
  SHORT top_ = 0;
  SHORT left_ = 0;
  COORD window_{};
  DWORD error_ = 0;
};

}  // namespace skerrow
