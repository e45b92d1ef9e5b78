#include <windows.h>

#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/windows_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace skerrow {
namespace {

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
  void SetRestore(std::string_view bytes) override {
    SetInterruptRestore(static_cast<int>(reinterpret_cast<std::intptr_t>(console_)), bytes);
  }

 private:
  HANDLE console_;
  DWORD mode_;
  UINT code_page_;
  DWORD error_ = 0;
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
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode) ||
      !SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    CloseHandle(console);
    return nullptr;
  }
  const UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  return std::make_unique<ConsoleTerminal>(console, mode, code_page);
}

}  // namespace skerrow
