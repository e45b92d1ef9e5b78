// Runs skerrow.exe on this console, reads the console back cell by cell and compares every
// glyph, colour and the cursor with what the run must leave: the screen model of the same run
// (its top-left part in a smaller console), or for a preview the bulletin as a caller's
// terminal shows it. Writes what differs to REPORT. Run under Wine in a terminal, in a
// directory that holds the configurations the scenarios name. skerrow's standard error, and its
// standard output but for a preview, go to "skerrow-output.txt", not to the console.
//   console_check.exe SKERROW_EXE SCENARIO REPORT
// SCENARIO: complete, missing-log, size-warning, missing-argument (the progress screen), or
// preview and preview-uncoloured (skerrow -p on preview.cfg, whose bulletin is preview.bbs).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/progress_screen.h"
#include "console_doubles.h"
#include "text/cp437.h"

namespace {

using skerrow::Screen;

// The console attribute a DOS attribute shows with: the console's own colours for the
// terminal's own, else the foreground on the DOS background, or on the console's own where
// that is black; no blink.
WORD ConsoleAttribute(std::uint8_t attribute, WORD own) {
  if ((attribute & 0x7f) == Screen::kStartAttribute) return own;
  const int background = (attribute & 0x70) != 0 ? attribute & 0x70 : own & 0xf0;
  return static_cast<WORD>(background | (attribute & 15));
}

// What the console must show after the run, from its top-left cell, and where the cursor is
// (1-based).
struct Expected {
  struct Cell {
    char32_t glyph = U' ';
    WORD attribute = 0;
  };
  std::vector<std::vector<Cell>> rows;
  int cursor_column = 1;
  int cursor_row = 1;
};

// The progress screen a scenario leaves, built with the progress screen's own operations, and
// the arguments that make it; false for a scenario of no progress screen.
bool ProgressScreen(const std::string& name, std::wstring& arguments, Screen& screen) {
  skerrow::testing::TestConsole t;
  if (name == "missing-argument") {
    skerrow::ShowMissingArgument(t.console);
  } else {
    const bool complete = name == "complete";
    const bool missing = name == "missing-log";
    if (!complete && !missing && name != "size-warning") return false;
    arguments = complete ? L"bbs.cfg" : missing ? L"missing.cfg" : L"big.cfg";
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
  screen = t.screen();
  return true;
}

Expected FromScreen(const Screen& screen, WORD own) {
  Expected expected;
  for (int row = 1; row <= Screen::kRows; ++row) {
    expected.rows.emplace_back();
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const skerrow::Cell& cell = screen.At(column, row);
      expected.rows.back().push_back(
          {skerrow::GlyphCodePoint(cell.glyph), ConsoleAttribute(cell.attribute, own)});
    }
  }
  // Handed back: the cursor at the start of the line below the model's.
  expected.cursor_row = screen.cursor_row() + 1;
  return expected;
}

// Hands `reader` the pieces of a codes bulletin as the BBS shows them: Colour(attribute) for
// each "@X" and two hexadecimal digits, Text(bytes) for the bytes between them; "@MOREOFF@" is
// left out. The program's own codes are the only ones a bulletin holds.
template <class Reader>
void ReadDisplayCodes(std::string_view bulletin, Reader& reader) {
  constexpr std::string_view kMoreOff = "@MOREOFF@";
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::size_t text = 0;
  for (std::size_t at = bulletin.find('@'); at != std::string_view::npos;
       at = bulletin.find('@', at)) {
    const std::string_view rest = bulletin.substr(at);
    std::size_t code = rest.starts_with(kMoreOff) ? kMoreOff.size() : 0;
    int attribute = -1;
    if (rest.size() >= 4 && rest[1] == 'X' && hex(rest[2]) >= 0 && hex(rest[3]) >= 0) {
      attribute = (hex(rest[2]) & 7) << 4 | hex(rest[3]) | (hex(rest[2]) >= 8 ? 128 : 0);
      code = 4;
    }
    if (code == 0) {
      ++at;
      continue;
    }
    if (at > text) reader.Text(bulletin.substr(text, at - text));
    if (attribute >= 0) reader.Colour(static_cast<std::uint8_t>(attribute));
    at += code;
    text = at;
  }
  if (text < bulletin.size()) reader.Text(bulletin.substr(text));
}

// The bulletin as a caller's terminal shows it, from the console's first row: glyphs of code
// page 437, colours from the display codes (or none), CRs dropped, a line for each LF.
class PreviewModel {
 public:
  PreviewModel(WORD own, bool colours) : own_(own), attribute_(own), colours_(colours) {
    expected_.rows.emplace_back(Screen::kColumns, Expected::Cell{U' ', own});
  }
  void Colour(std::uint8_t attribute) {
    if (colours_) attribute_ = ConsoleAttribute(attribute, own_);
  }
  void Text(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\n') {
        expected_.rows.emplace_back(Screen::kColumns, Expected::Cell{U' ', own_});
        column_ = 0;
      } else if (c != '\r' && column_ < Screen::kColumns) {
        expected_.rows.back()[static_cast<std::size_t>(column_++)] = {
            skerrow::GlyphCodePoint(static_cast<std::uint8_t>(c)), attribute_};
      }
    }
  }
  Expected Finish() && {
    expected_.cursor_column = column_ + 1;
    expected_.cursor_row = static_cast<int>(expected_.rows.size());
    return std::move(expected_);
  }

 private:
  WORD own_;
  WORD attribute_;
  bool colours_;
  int column_ = 0;
  Expected expected_;
};

// Runs COMMAND with standard output to `output` and standard error to `error`; a detached
// run has no console at all. False when it cannot be started.
bool RunToEnd(std::wstring command, HANDLE output, HANDLE error, bool detached) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                      detached ? DETACHED_PROCESS : 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string FileBytes(const char* name) {
  std::string bytes;
  if (std::FILE* file = std::fopen(name, "rb")) {
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
      bytes.append(block, got);
    }
    std::fclose(file);
  }
  return bytes;
}

// The console's cells and cursor as they are now, from the window's top-left cell.
Expected CellsNow(HANDLE console, const CONSOLE_SCREEN_BUFFER_INFO& info) {
  CHAR_INFO cells[Screen::kRows][Screen::kColumns];
  SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                    static_cast<SHORT>(info.srWindow.Left + Screen::kColumns - 1),
                    static_cast<SHORT>(info.srWindow.Top + Screen::kRows - 1)};
  Expected now;
  if (!ReadConsoleOutputW(console, &cells[0][0], {Screen::kColumns, Screen::kRows}, {0, 0},
                          &region)) {
    return now;
  }
  for (int row = 0; row < Screen::kRows; ++row) {
    now.rows.emplace_back();
    for (int column = 0; column < Screen::kColumns; ++column) {
      now.rows.back().push_back({static_cast<char32_t>(cells[row][column].Char.UnicodeChar),
                                 cells[row][column].Attributes});
    }
  }
  now.cursor_column = info.dwCursorPosition.X - info.srWindow.Left + 1;
  now.cursor_row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
  return now;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc == 4 ? argv[2] : "";
  const bool preview = scenario == "preview" || scenario == "preview-uncoloured";
  // A scheduled run, its standard output and standard error both in a file.
  const bool redirected = scenario == "redirected";
  // Ctrl-C while the run waits in the scan (fifo.cfg names a FIFO that sends nothing).
  const bool interrupted = scenario == "ctrl-c";
  // A failed run's error line, longer than the console is wide, on the console.
  const bool error_line = scenario == "error-line";
  std::wstring arguments;
  Screen screen;
  if (argc != 4 || (!preview && !redirected && !interrupted && !error_line &&
                    !ProgressScreen(scenario, arguments, screen))) {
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

  DWORD mode_before = 0;
  GetConsoleMode(console, &mode_before);
  const std::wstring program =
      L"\"" + std::wstring(argv[1], argv[1] + std::strlen(argv[1])) + L"\" ";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE output = CreateFileW(L"skerrow-output.txt", GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherited, CREATE_ALWAYS, 0, nullptr);
  Expected expected;
  if ((preview || error_line) && (before.dwCursorPosition.X != before.srWindow.Left ||
                                  before.dwCursorPosition.Y != before.srWindow.Top)) {
    std::fprintf(report, "the console must start blank, the cursor top left\n");
    return 1;
  }
  if (preview) {
    // The bulletin first, by a run without a console, then the preview of it on this one.
    const bool uncoloured = scenario == "preview-uncoloured";
    if (!RunToEnd(program + L"preview.cfg", output, output, true) ||
        !RunToEnd(program + (uncoloured ? L"--color=never -p preview.cfg" : L"-p preview.cfg"),
                  GetStdHandle(STD_OUTPUT_HANDLE), output, false)) {
      std::fprintf(report, "cannot start %s\n", argv[1]);
      return 1;
    }
    const std::string bulletin = FileBytes("preview.bbs");
    if (bulletin.empty()) {
      std::fprintf(report, "no bulletin preview.bbs\n");
      return 1;
    }
    PreviewModel model(before.wAttributes, !uncoloured);
    ReadDisplayCodes(bulletin, model);
    expected = std::move(model).Finish();
  } else if (interrupted) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = program + L"fifo.cfg";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      std::fprintf(report, "cannot start %s\n", argv[1]);
      return 1;
    }
    // Until step 1 of the box is shown: the run is in the scan.
    for (int tries = 0; tries < 200; ++tries) {
      wchar_t text[21] = {};
      DWORD got = 0;
      ReadConsoleOutputCharacterW(console, text, 20,
                                  {static_cast<SHORT>(before.srWindow.Left + 21),
                                   static_cast<SHORT>(before.srWindow.Top + 4)},
                                  &got);
      if (std::wstring_view(text, got).starts_with(L"Reading")) break;
      Sleep(50);
    }
    SetConsoleCtrlHandler(nullptr, TRUE);  // the event is for the run, not for this program
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status) || status != 130) {
      std::fprintf(report, "Ctrl-C did not end the run with status 130 (%lu)\n",
                   static_cast<unsigned long>(status));
      return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else if (error_line) {
    // A name beyond ASCII, which the console must show as typed.
    const std::wstring name = L"a-configuration-in-B\u00fccher-whose-name-is-long-enough-to-wrap.cfg";
    // The line as the run writes it into a file, and then on the console.
    if (!RunToEnd(program + name, output, output, false) ||
        !RunToEnd(program + name, GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE),
                  false)) {
      std::fprintf(report, "cannot start %s\n", argv[1]);
      return 1;
    }
    CloseHandle(output);
    // In a file, the line is in the console's code page, as a program reading it takes it.
    std::string bytes = FileBytes("skerrow-output.txt");
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    std::wstring line(bytes.size(), L'\0');
    line.resize(static_cast<std::size_t>(MultiByteToWideChar(GetConsoleOutputCP(), 0, bytes.data(),
                                                             static_cast<int>(bytes.size()),
                                                             line.data(),
                                                             static_cast<int>(line.size()))));
    if (line.size() <= Screen::kColumns || line.size() > 2 * Screen::kColumns ||
        line.find(name) == std::wstring::npos) {
      std::fprintf(report, "the error line is %zu characters, without the name: '%s'\n",
                   line.size(), bytes.c_str());
      return 1;
    }
    // As a person reads it: wrapped at the console's edge onto the next row, the name as typed.
    expected.rows.assign(
        2, std::vector<Expected::Cell>(Screen::kColumns, Expected::Cell{U' ', before.wAttributes}));
    for (std::size_t i = 0; i < line.size() && i < 2 * Screen::kColumns; ++i) {
      expected.rows[i / Screen::kColumns][i % Screen::kColumns].glyph = line[i];
    }
    expected.cursor_column = 1;
    expected.cursor_row = 3;
  } else if (redirected) {
    // Nothing drawn, nothing written: the console as it was.
    expected = CellsNow(console, before);
    if (!RunToEnd(program + L"-q bbs.cfg", output, output, false)) {
      std::fprintf(report, "cannot start %s\n", argv[1]);
      return 1;
    }
    CloseHandle(output);
    if (!FileBytes("skerrow-output.txt").empty()) {
      std::fprintf(report, "a quiet run that succeeds wrote on its output\n");
      return 1;
    }
  } else {
    // Standard output on the console, as a sysop's run has it; standard error in the file.
    if (!RunToEnd(program + arguments, GetStdHandle(STD_OUTPUT_HANDLE), output, false)) {
      std::fprintf(report, "cannot start %s\n", argv[1]);
      return 1;
    }
    expected = FromScreen(screen, before.wAttributes);
  }
  DWORD mode_after = 0;
  GetConsoleMode(console, &mode_after);
  if (mode_after != mode_before) {
    std::fprintf(report, "console mode %lX after the run, %lX before\n",
                 static_cast<unsigned long>(mode_after), static_cast<unsigned long>(mode_before));
    return 1;
  }
  if (interrupted) {
    std::fprintf(report, "the console's mode as it was\n");
    std::fclose(report);
    return 0;
  }

  CONSOLE_SCREEN_BUFFER_INFO after{};
  GetConsoleScreenBufferInfo(console, &after);
  // A smaller console shows the top-left part of the screen.
  const int columns = std::min(after.srWindow.Right - after.srWindow.Left + 1, Screen::kColumns);
  const int rows = std::min<int>(after.srWindow.Bottom - after.srWindow.Top + 1,
                                 static_cast<int>(expected.rows.size()));
  CHAR_INFO cells[Screen::kRows][Screen::kColumns];
  SMALL_RECT region{after.srWindow.Left, after.srWindow.Top,
                    static_cast<SHORT>(after.srWindow.Left + columns - 1),
                    static_cast<SHORT>(after.srWindow.Top + std::min(rows, Screen::kRows) - 1)};
  if (!ReadConsoleOutputW(console, &cells[0][0], {Screen::kColumns, Screen::kRows}, {0, 0},
                          &region)) {
    std::fprintf(report, "cannot read the console back\n");
    return 1;
  }

  int wrong = 0;
  for (int row = 1; row <= std::min(rows, Screen::kRows); ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Expected::Cell& want =
          expected.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      const CHAR_INFO& got = cells[row - 1][column - 1];
      if (got.Char.UnicodeChar != want.glyph || got.Attributes != want.attribute) {
        if (++wrong <= 20) {
          std::fprintf(report, "cell %d,%d: U+%04X attribute %02X, want U+%04X attribute %02X\n",
                       column, row, static_cast<unsigned>(got.Char.UnicodeChar),
                       static_cast<unsigned>(got.Attributes), static_cast<unsigned>(want.glyph),
                       static_cast<unsigned>(want.attribute));
        }
      }
    }
  }
  const int column = after.dwCursorPosition.X - after.srWindow.Left + 1;
  const int row = after.dwCursorPosition.Y - after.srWindow.Top + 1;
  if (column != expected.cursor_column || row != expected.cursor_row) {
    std::fprintf(report, "cursor at %d,%d, want %d,%d\n", column, row, expected.cursor_column,
                 expected.cursor_row);
    ++wrong;
  }
  if (wrong == 0) std::fprintf(report, "every cell as it must be\n");
  std::fclose(report);
  return wrong == 0 ? 0 : 1;
}
