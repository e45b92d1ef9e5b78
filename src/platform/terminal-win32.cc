#include <windows.h>

#include "platform/ansi_playback.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/windows_console.h"

namespace skerrow {
namespace {

// The process's console, drawn through the console API: the renderer's sequences become
// console calls. Every Windows console takes these (the classic one, Windows Terminal, Wine's),
// while the virtual-terminal sequences are not carried through whole by all of them. Colours
// keep the console's own background; the blink bit is left out, as a console shows it as a
// bright background instead, so the running step's marker shows steady.
class ApiConsoleTerminal final : public Terminal, private ConsoleCalls {
 public:
  ApiConsoleTerminal(HANDLE console, DWORD mode) : console_(console), mode_(mode) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console_, &info);
    own_attribute_ = info.wAttributes;
    top_ = info.srWindow.Top;
    left_ = info.srWindow.Left;
    window_ = {info.srWindow.Right - info.srWindow.Left + 1,
               info.srWindow.Bottom - info.srWindow.Top + 1};
    // A character in the last column stays there rather than wrapping the cursor (and, on the
    // last row, scrolling the console); line ends are processed as usual.
    SetConsoleMode(console_, (mode_ | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT});
  }
  ~ApiConsoleTerminal() override {
    SetInterruptRestore(-1, {});
    SetConsoleTextAttribute(console_, own_attribute_);
    SetConsoleMode(console_, mode_);
    CloseHandle(console_);
  }

  bool Write(const char* bytes, std::size_t size) override {
    InterruptGuard whole;
    PlayAnsi({bytes, size}, *this);
    return true;
  }
  std::string Error() const override { return {}; }
  TerminalSize Size() const override { return window_; }
  // An interrupt gives the console its own colours back and then writes the line end of the
  // bytes (the console takes no colour sequences).
  void SetRestore(std::string_view bytes) override {
    if (bytes.empty()) {
      SetInterruptRestore(-1, {});
      return;
    }
    SetInterruptConsoleAttribute(console_, own_attribute_);
    SetInterruptRestore(reinterpret_cast<std::intptr_t>(console_), "\r\n");
  }

 private:
  void Clear() override {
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
  void MoveTo(int column, int row) override {
    SetConsoleCursorPosition(
        console_, {static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)});
  }
  void SetAttribute(std::uint8_t attribute) override {
    const WORD own_background = own_attribute_ & 0xf0;
    SetConsoleTextAttribute(console_, attribute == 7
                                          ? own_attribute_
                                          : static_cast<WORD>(own_background | (attribute & 15)));
  }
  void Put(char32_t character) override {
    wchar_t units[2];
    DWORD count = 1;
    if (character >= 0x10000) {
      units[0] = static_cast<wchar_t>(0xd800 + ((character - 0x10000) >> 10));
      units[1] = static_cast<wchar_t>(0xdc00 + ((character - 0x10000) & 0x3ff));
      count = 2;
    } else {
      units[0] = static_cast<wchar_t>(character);
    }
    DWORD written = 0;
    WriteConsoleW(console_, units, count, &written, nullptr);
  }
  void Bell() override {
    DWORD written = 0;
    WriteConsoleW(console_, L"\a", 1, &written, nullptr);
  }

  HANDLE console_;
  DWORD mode_;
  WORD own_attribute_ = 7;
  SHORT top_ = 0;
  SHORT left_ = 0;
  TerminalSize window_;
};

}  // namespace

bool CanPlaceCursor(const char* term) {
  // A console places the cursor whatever TERM says, unless it says the terminal cannot.
  return term == nullptr || std::string_view(term) != "dumb";
}

std::unique_ptr<Terminal> OpenTerminal() {
  char term[64];
  const DWORD term_size = GetEnvironmentVariableA("TERM", term, sizeof term);
  if (!CanPlaceCursor(term_size != 0 && term_size < sizeof term ? term : nullptr)) return nullptr;
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) {
    CloseHandle(console);
    return nullptr;
  }
  return std::make_unique<ApiConsoleTerminal>(console, mode);
}

}  // namespace skerrow
