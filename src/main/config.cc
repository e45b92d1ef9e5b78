#include "main/config.h"

#include <optional>
#include <string_view>
#include <vector>

#include "text/cp437.h"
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

// Reads the next character of the name as a code page 437 byte: a byte as it stands, or in a
// UTF-8 file one character, as Cp437Of() gives it ('?' for a byte that starts no whole one).
bool ReadNameCharacter(TextReader& cfg, TextEncoding encoding, char& c) {
  if (ReadChar(cfg, c) != 1) return false;
  const auto lead = static_cast<unsigned char>(c);
  if (encoding != TextEncoding::kUtf8 || lead < 0x80) return true;
  std::string sequence(1, c);
  const std::size_t length = Utf8SequenceLength(lead);
  while (sequence.size() < length) {
    const int next = cfg.Get();
    if (next == TextReader::kEnd || (next & 0xc0) != 0x80) {
      cfg.PutBack(next);
      break;
    }
    sequence += static_cast<char>(next);
  }
  const bool whole = length > 1 && WellFormedUtf8Length(sequence) == sequence.size();
  c = whole ? Cp437Of(Utf8CodePoint(sequence)) : '?';
  return true;
}

constexpr std::size_t kMostSettingBytes = 1 << 20;

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<BulletinFormat> BulletinFormatNamed(std::string_view name) {
  if (name == "codes") return BulletinFormat::kCodes;
  if (name == "pcboard") return BulletinFormat::kPcboard;
  if (name == "ansi") return BulletinFormat::kAnsi;
  if (name == "pipe") return BulletinFormat::kPipe;
  if (name == "plain") return BulletinFormat::kPlain;
  if (name == "json") return BulletinFormat::kJson;
  return std::nullopt;
}

// Takes the setting of one line into `config`; false where a known name has a bad value.
bool TakeSetting(std::string_view line, std::size_t max_path, Config& config) {
  const std::size_t equals = line.find('=');
  const std::string_view name = Trimmed(line.substr(0, equals));
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
  const auto bad = [&](std::string_view why) {
    config.bad_setting = "'" + std::string(Trimmed(line)) + "': " + std::string(why);
    return false;
  };
  if (equals == std::string_view::npos) {
    if (!Trimmed(line).empty()) config.ignored.emplace_back(line);
  } else if (name == "log-format") {
    config.log_format = LogFormatNamed(value);
    if (!config.log_format) {
      return bad("the log's format is one of " + std::string(LogFormatNames()));
    }
  } else if (name == "format") {
    config.format = BulletinFormatNamed(value);
    if (!config.format)
      return bad("the format is one of codes, pcboard, ansi, plain, pipe or json");
  } else if (name == "log") {
    if (value.empty()) return bad("a log needs a path");
    if (value.size() > max_path) return bad("the path is longer than the system accepts");
    config.more_logs.emplace_back(value);
  } else {
    config.ignored.emplace_back(line);
  }
  return true;
}

// Reads the settings lines after the bulletin path's.
ConfigResult ReadSettings(TextReader& cfg, std::size_t max_path, Config& config) {
  int c = cfg.Get();
  while (c != '\n' && c != TextReader::kEnd) c = cfg.Get();  // the rest of the path's line
  std::string line;
  for (std::size_t read = 0; c != TextReader::kEnd && read < kMostSettingBytes; ++read) {
    c = cfg.Get();
    if (c != '\n' && c != TextReader::kEnd) {
      line += static_cast<char>(c);
      continue;
    }
    if (!TakeSetting(line, max_path, config)) return ConfigResult::kBadSetting;
    line.clear();
  }
  return cfg.failed() ? ConfigResult::kReadFailed : ConfigResult::kRead;
}

}  // namespace

ConfigResult ReadConfig(TextReader& cfg, std::size_t max_path, TextEncoding encoding,
                        Config& config) {
  std::size_t x = 0;
  while (x != Config::kNameLength) {
    char c = 0;
    if (!ReadNameCharacter(cfg, encoding, c)) break;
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
  if (bulletin != ConfigResult::kRead) {
    return bulletin == ConfigResult::kEndedEarly ? ConfigResult::kNoBulletin : bulletin;
  }
  return ReadSettings(cfg, max_path, config);
}

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace skerrow
