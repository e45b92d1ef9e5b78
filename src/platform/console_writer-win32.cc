/*
 * Carries out cursor, colour and character calls on a console handle. The constructor notes the
 * window's corner, size and colours; MoveTo() adds that corner to its 1-based positions, and
 * SetAttribute() falls back on those colours. Clear() resets the corner to the buffer's origin, so
 * later positions count from there. Text and bell go through Write(), which keeps the first error.
 */
#include "platform/console_writer-win32.h"

#include "text/text_style.h"

namespace skerrow {

WORD ConsoleAttribute(std::uint8_t attribute, WORD own) {
  // Blink is left out: the console has none.
  const TextStyle style{attribute};
  if (style.foreground() == kOwnColours.foreground() && style.background() == 0) return own;
  // With `own` 0x1f, attribute 0x04 takes the console's background and gives 0x14, while 0x24
  // keeps its own and stays 0x24.
  const int background = style.background() != 0 ? style.background() << 4 : own & 0xf0;
  return static_cast<WORD>(background | style.foreground());
}

ConsoleWriter::ConsoleWriter(HANDLE console) : console_(console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(console_, &info)) {
    own_attribute_ = info.wAttributes;
    top_ = info.srWindow.Top;
    left_ = info.srWindow.Left;
    // The window's edges are inclusive, hence the + 1: columns 0 to 79 make 80.
    window_ = {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
  }
}

void ConsoleWriter::Clear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console_, &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console_, L' ', cells, {0, 0}, &done);
  FillConsoleOutputAttribute(console_, own_attribute_, cells, {0, 0}, &done);
  top_ = 0;
  left_ = 0;
  SetConsoleCursorPosition(console_, {0, 0});
}

void ConsoleWriter::MoveTo(int column, int row) {
  SetConsoleCursorPosition(
      console_, {static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)});
}

void ConsoleWriter::SetAttribute(std::uint8_t attribute) {
  SetConsoleTextAttribute(console_, ConsoleAttribute(attribute, own_attribute_));
}

void ConsoleWriter::Put(char32_t character) {
  if (character < 0x10000) {
    const auto unit = static_cast<wchar_t>(character);
    Write(&unit, 1);
    return;
  }
  // A surrogate pair: U+1F600 less 0x10000 is 0xf600, which gives 0xd83d and 0xde00.
  const wchar_t pair[2] = {static_cast<wchar_t>(0xd800 + ((character - 0x10000) >> 10)),
                           static_cast<wchar_t>(0xdc00 + ((character - 0x10000) & 0x3ff))};
  Write(pair, 2);
}

void ConsoleWriter::Bell() { Write(L"\a", 1); }

void ConsoleWriter::Write(const wchar_t* units, DWORD count) {
  DWORD written = 0;
  if (!WriteConsoleW(console_, units, count, &written, nullptr) && error_ == 0) {
    error_ = GetLastError();
  }
}

}  // namespace skerrow
