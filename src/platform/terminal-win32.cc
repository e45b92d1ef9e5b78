#include <windows.h>

#include "platform/ansi_playback.h"
#include "platform/console_writer-win32.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/windows_console.h"
#include "platform/windows_files.h"
#include "platform/windows_text.h"

namespace skerrow {
namespace {

// The process's console, drawn through the console's own calls: the renderer's sequences
// become console calls. Colours keep the console's own background; the blink bit is left out,
// as a console shows it as a bright background instead, so the running step's marker shows
// steady.
class ApiConsoleTerminal final : public Terminal {
 public:
  ApiConsoleTerminal(WindowsHandle console, DWORD mode)
      : console_(std::move(console)), mode_(mode), writer_(console_.get()) {
    // A character in the last column stays there rather than wrapping the cursor (and, on the
    // last row, scrolling the console); line ends are processed as usual.
    SetConsoleMode(console_.get(),
                   (mode_ | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT});
  }
  ~ApiConsoleTerminal() override {
    SetInterruptRestore(-1, {});
    SetConsoleTextAttribute(console_.get(), writer_.own_attribute());
    SetConsoleMode(console_.get(), mode_);
  }

  bool Write(const char* bytes, std::size_t size) override {
    InterruptGuard whole;
    PlayAnsi({bytes, size}, writer_);
    return true;
  }
  std::string Error() const override { return {}; }
  TerminalSize Size() const override { return {writer_.window().X, writer_.window().Y}; }
  // An interrupt gives the console its own colours back and then writes the line end of the
  // bytes (the console takes no colour sequences).
  void SetRestore(std::string_view bytes) override {
    if (bytes.empty()) {
      SetInterruptRestore(-1, {});
      return;
    }
    SetInterruptConsoleState(console_.get(), writer_.own_attribute(), mode_);
    SetInterruptRestore(reinterpret_cast<std::intptr_t>(console_.get()), "\r\n");
  }

 private:
  WindowsHandle console_;
  DWORD mode_;
  ConsoleWriter writer_;
};

// Standard output where it is a console, for text of UTF-8 and colour sequences: written
// through the console's calls, so that it reads right whatever the console's code page. An
// interrupt gives the console its own colours back.
class ConsoleText final : public ByteSink {
 public:
  explicit ConsoleText(HANDLE console) : console_(console), writer_(console) {
    DWORD mode = 0;
    GetConsoleMode(console_, &mode);
    SetInterruptConsoleState(console_, writer_.own_attribute(), mode);
    SetInterruptRestore(reinterpret_cast<std::intptr_t>(console_), "\r\n");
  }
  ~ConsoleText() override {
    SetInterruptRestore(-1, {});
    SetConsoleTextAttribute(console_, writer_.own_attribute());
  }

  bool Write(const char* bytes, std::size_t size) override {
    PlayAnsi({bytes, size}, writer_);
    return writer_.error() == 0;
  }
  std::string Error() const override { return SystemReason(writer_.error()); }

 private:
  HANDLE console_;
  ConsoleWriter writer_;
};

// Whether the standard stream `which` (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) is a console.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool CanPlaceCursor(const char* term) {
  // A console places the cursor whatever TERM says, unless it says the terminal cannot.
  return term == nullptr || std::string_view(term) != "dumb";
}

std::unique_ptr<Terminal> OpenTerminal() {
  // A process on Windows always has a console, also when the Task Scheduler or a batch file
  // runs it with its output in files, or with no window to show it in: that run is
  // unattended, as one without a terminal is.
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return nullptr;
  if (GetConsoleWindow() == nullptr) return nullptr;
  char term[64];
  const DWORD term_size = GetEnvironmentVariableA("TERM", term, sizeof term);
  if (!CanPlaceCursor(term_size != 0 && term_size < sizeof term ? term : nullptr)) return nullptr;
  WindowsHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  DWORD mode = 0;
  if (!console.valid() || !GetConsoleMode(console.get(), &mode)) return nullptr;
  return std::make_unique<ApiConsoleTerminal>(std::move(console), mode);
}

std::unique_ptr<ByteSink> OpenConsoleText() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == INVALID_HANDLE_VALUE || output == nullptr || !GetConsoleMode(output, &mode)) {
    return nullptr;
  }
  return std::make_unique<ConsoleText>(output);
}

}  // namespace skerrow
