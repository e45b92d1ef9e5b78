// The text console services the progress screen is drawn with.
#pragma once

#include <optional>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"
#include "platform/interrupt.h"
#include "platform/speaker.h"

namespace skerrow {

/// The screen model with its display and speaker: every change to the model is shown at once.
class Console {
 public:
  Console(Display& display, Speaker& speaker) : display_(display), speaker_(speaker) {}

  void clrscr();
  void textcolor(int c);
  void gotoxy(int column, int row);
  /// Formats as printf does, then writes the bytes at the cursor (see Screen::Write).
  void cprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Starts or changes a tone; below 19 Hz nothing happens. Interrupts wait until the tone
  /// has stopped, so that none is left sounding.
  void sound(unsigned hertz);
  void delay(unsigned milliseconds);
  void nosound();

  /// Passes on a message of the screen as one line, for a run that nobody watches.
  void Notify(MessageKind kind, std::string_view message) { display_.Notify(kind, message); }
  /// Ends the console's part of the run (see Display::Finish).
  void Finish() { display_.Finish(); }

  const Screen& screen() const { return screen_; }

 private:
  Screen screen_;
  Display& display_;
  Speaker& speaker_;
  std::optional<InterruptGuard> tone_;
};

}  // namespace skerrow
