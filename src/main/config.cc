#include "main/config.h"

#include <vector>

#include "text/formatted_read.h"

namespace skerrow {
namespace {

// Reads one word into `path`, which ends at the word's first NUL like any text. The read stops
// one character past the longest path, so that a word that never ends (/dev/zero) cannot hold
// the run up.
ConfigResult ReadPath(TextReader& cfg, std::size_t max_path, std::string& path) {
  std::vector<char> field(max_path + 2);
  std::size_t taken = 0;
  if (ReadWord(cfg, field.data(), field.size(), max_path + 1, &taken) != 1) {
    return cfg.failed() ? ConfigResult::kReadFailed : ConfigResult::kEndedEarly;
  }
  if (taken > max_path) return ConfigResult::kPathTooLong;
  path = field.data();
  return ConfigResult::kRead;
}

}  // namespace

ConfigResult ReadConfig(TextReader& cfg, std::size_t max_path, Config& config) {
  std::size_t x = 0;
  while (x != Config::kNameLength) {
    char c = 0;
    if (ReadChar(cfg, c) != 1) break;
    if (c == '\n') break;
    config.BBSname[x++] = c;
  }
  config.BBSname[x] = '\0';
  if (x == Config::kNameLength) {
    // White space is passed over here as the word read would pass over it; whether a word
    // follows before line 1's LF tells whether the log's path came from there.
    int c = cfg.Get();
    while (c != '\n' && IsWhiteSpace(c)) c = cfg.Get();
    config.name_ran_into_paths = c != TextReader::kEnd && c != '\n';
    cfg.PutBack(c);
  }

  const ConfigResult log = ReadPath(cfg, max_path, config.logname);
  if (log != ConfigResult::kRead) return log;
  const ConfigResult bulletin = ReadPath(cfg, max_path, config.DisplayBBS);
  return bulletin == ConfigResult::kEndedEarly ? ConfigResult::kNoBulletin : bulletin;
}

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace skerrow
