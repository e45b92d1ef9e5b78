#include <windows.h>

#include "console/ansi_playback.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/windows_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace skerrow {
namespace {

// The cells of the console's window: what shows without scrolling.
TerminalSize WindowSize(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

// The process's console, switched to UTF-8 output and virtual-terminal sequences for the run
// and switched back afterwards.
class ConsoleTerminal final : public Terminal {
 public:
  ConsoleTerminal(HANDLE console, DWORD mode, UINT code_page)
      : console_(console), mode_(mode), code_page_(code_page) {}
  ~ConsoleTerminal() override {
    SetInterruptRestore(-1, {});
    SetConsoleMode(console_, mode_);
    SetConsoleOutputCP(code_page_);
    CloseHandle(console_);
  }

  bool Write(const char* bytes, std::size_t size) override {
    InterruptGuard whole;
    DWORD written = 0;
    if (!WriteFile(console_, bytes, static_cast<DWORD>(size), &written, nullptr) ||
        written != size) {
      error_ = GetLastError();
      return false;
    }
    return true;
  }
  std::string Error() const override { return SystemReason(error_); }
  TerminalSize Size() const override { return WindowSize(console_); }
  void SetRestore(std::string_view bytes) override {
    SetInterruptRestore(reinterpret_cast<std::intptr_t>(console_), bytes);
  }

 private:
  HANDLE console_;
  DWORD mode_;
  UINT code_page_;
  DWORD error_ = 0;
};

// A console without virtual-terminal support: the renderer's sequences become console calls.
// Colours keep the console's own background; the blink bit is left out, as such a console would
// show it as a bright background instead.
class ApiConsoleTerminal final : public Terminal, private ConsoleCalls {
 public:
  explicit ApiConsoleTerminal(HANDLE console) : console_(console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console_, &info);
    own_attribute_ = info.wAttributes;
    top_ = info.srWindow.Top;
    left_ = info.srWindow.Left;
  }
  ~ApiConsoleTerminal() override {
    SetConsoleTextAttribute(console_, own_attribute_);
    CloseHandle(console_);
  }

  bool Write(const char* bytes, std::size_t size) override {
    InterruptGuard whole;
    PlayAnsi({bytes, size}, *this);
    return true;
  }
  std::string Error() const override { return {}; }
  TerminalSize Size() const override { return WindowSize(console_); }
  // An interrupted run leaves the colours as they were last set: the console takes no bytes
  // that would set them back.
  void SetRestore(std::string_view) override {}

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
  WORD own_attribute_ = 7;
  SHORT top_ = 0;
  SHORT left_ = 0;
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
  if (!SetConsoleMode(console,
                      mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return std::make_unique<ApiConsoleTerminal>(console);
  }
  const UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  return std::make_unique<ConsoleTerminal>(console, mode, code_page);
}

}  // namespace skerrow
