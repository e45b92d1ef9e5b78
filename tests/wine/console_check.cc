// Runs skerrow.exe on this console, reads the console back cell by cell and compares every
// glyph, colour and the cursor with the screen model of the same run (its top-left part in a
// smaller console); writes what differs to REPORT. Run under Wine in a terminal, in a directory
// that holds the configurations the scenarios name. skerrow's standard output and error go to
// "skerrow-output.txt", not to the console.
//   console_check.exe SKERROW_EXE complete|missing-log|size-warning|missing-argument REPORT
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/cp437.h"
#include "console/progress_screen.h"
#include "console_doubles.h"

namespace {

using skerrow::Screen;

// The screen a scenario leaves, built with the progress screen's own operations, and the
// arguments that make it.
struct Scenario {
  std::wstring arguments;
  Screen screen;
};

bool MakeScenario(const std::string& name, Scenario& scenario) {
  skerrow::testing::TestConsole t;
  if (name == "missing-argument") {
    skerrow::ShowMissingArgument(t.console);
  } else {
    const bool complete = name == "complete";
    const bool missing = name == "missing-log";
    if (!complete && !missing && name != "size-warning") return false;
    scenario.arguments = complete ? L"bbs.cfg" : missing ? L"missing.cfg" : L"big.cfg";
    skerrow::ShowBanner(t.console, "The Driftwood Node");
    skerrow::ShowDisplayFile(t.console, "UPLOADS.BBS");
    if (missing) {
      skerrow::ShowMissingLog(t.console);  // and the log cannot be opened: the run ends here
    } else {
      if (!complete) skerrow::ShowLogSizeWarning(t.console);
      skerrow::DrawProgressBox(t.console);
      skerrow::MarkScanRunning(t.console);
      skerrow::MarkBulletinRunning(t.console);
      skerrow::MarkCleaningUp(t.console);
    }
  }
  scenario.screen = t.screen();
  return true;
}

char32_t CodePoint(std::uint8_t glyph) {
  const std::string_view utf8 = skerrow::GlyphAsUtf8(glyph);
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (utf8.size() == 1) return lead;
  char32_t code = lead & (0x7fu >> utf8.size());
  for (std::size_t i = 1; i < utf8.size(); ++i) {
    code = code << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3fu);
  }
  return code;
}

// The console attribute a cell of the model shows with: the console's own colours for the
// terminal's own, else the foreground on the console's own background; no blink.
WORD ConsoleAttribute(std::uint8_t attribute, WORD own) {
  if ((attribute & 0x7f) == Screen::kStartAttribute) return own;
  return static_cast<WORD>((own & 0xf0) | (attribute & 15));
}

}  // namespace

int main(int argc, char** argv) {
  Scenario scenario;
  if (argc != 4 || !MakeScenario(argv[2], scenario)) {
    std::fprintf(stderr, "usage: console_check SKERROW_EXE SCENARIO REPORT\n");
    return 2;
  }
  std::FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 2;
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &before)) {
    std::fprintf(report, "no console\n");
    return 1;
  }

  std::wstring command =
      L"\"" + std::wstring(argv[1], argv[1] + std::strlen(argv[1])) + L"\" " + scenario.arguments;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE output = CreateFileW(L"skerrow-output.txt", GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherited, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(report, "cannot start %s\n", argv[1]);
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  CONSOLE_SCREEN_BUFFER_INFO after{};
  GetConsoleScreenBufferInfo(console, &after);
  // A smaller console shows the top-left part of the screen.
  const int columns = std::min(after.srWindow.Right - after.srWindow.Left + 1, Screen::kColumns);
  const int rows = std::min(after.srWindow.Bottom - after.srWindow.Top + 1, Screen::kRows);
  CHAR_INFO cells[Screen::kRows][Screen::kColumns];
  SMALL_RECT region{after.srWindow.Left, after.srWindow.Top,
                    static_cast<SHORT>(after.srWindow.Left + columns - 1),
                    static_cast<SHORT>(after.srWindow.Top + rows - 1)};
  if (!ReadConsoleOutputW(console, &cells[0][0], {Screen::kColumns, Screen::kRows}, {0, 0},
                          &region)) {
    std::fprintf(report, "cannot read the console back\n");
    return 1;
  }

  int wrong = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const skerrow::Cell& want = scenario.screen.At(column, row);
      const CHAR_INFO& got = cells[row - 1][column - 1];
      const char32_t glyph = CodePoint(want.glyph);
      const WORD attribute = ConsoleAttribute(want.attribute, before.wAttributes);
      if (got.Char.UnicodeChar != glyph || got.Attributes != attribute) {
        if (++wrong <= 20) {
          std::fprintf(report, "cell %d,%d: U+%04X attribute %02X, want U+%04X attribute %02X\n",
                       column, row, static_cast<unsigned>(got.Char.UnicodeChar),
                       static_cast<unsigned>(got.Attributes), static_cast<unsigned>(glyph),
                       static_cast<unsigned>(attribute));
        }
      }
    }
  }
  // Handed back: the cursor at the start of the line below the model's.
  const int column = after.dwCursorPosition.X - after.srWindow.Left + 1;
  const int row = after.dwCursorPosition.Y - after.srWindow.Top + 1;
  if (column != 1 || row != scenario.screen.cursor_row() + 1) {
    std::fprintf(report, "cursor at %d,%d, want 1,%d\n", column, row,
                 scenario.screen.cursor_row() + 1);
    ++wrong;
  }
  if (wrong == 0) std::fprintf(report, "every cell as the model has it\n");
  std::fclose(report);
  return wrong == 0 ? 0 : 1;
}
