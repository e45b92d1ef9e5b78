/*
 * Splits the process's own wide command line, and falls back to `argv` when that split fails.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/command_line_words.h"
#include "platform/windows_text.h"

namespace skerrow {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> utf8;
  for (int i = 0; i < count; ++i) utf8.push_back(Utf8(words[i]));
  // The array and its strings are one block, freed once the copies are made.
  LocalFree(words);
  return utf8;
}

}  // namespace skerrow
