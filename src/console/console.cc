/*
 * Changes the screen model first, then shows it; a tone holds an interrupt guard from sound to
 * nosound.
 */
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace skerrow {

void Console::clrscr() {
  screen_.Clear();
  display_.Show(screen_);
}

void Console::textcolor(int c) { screen_.SetColor(c); }

void Console::gotoxy(int column, int row) {
  screen_.MoveTo(column, row);
  display_.Show(screen_);
}

void Console::cprintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The first vsnprintf, which only measures, uses up args, so the second needs a copy.
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<std::size_t>(size) + 1 : 1, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);

  const int bells = screen_.Write(text);
  for (int i = 0; i < bells; ++i) display_.Bell();
  display_.Show(screen_);
}

void Console::sound(unsigned hertz) {
  if (hertz < 19) return;
  // The guard is taken before the tone starts and kept through changes of pitch; nosound drops it
  // only after stopping the speaker.
  if (!tone_) tone_.emplace();
  speaker_.Sound(hertz);
}

void Console::delay(unsigned milliseconds) { speaker_.Delay(milliseconds); }

void Console::nosound() {
  speaker_.NoSound();
  tone_.reset();
}

}  // namespace skerrow
