// The configuration file: line 1 the BBS name, then the callers log's path and the bulletin's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "readers/log_format.h"
#include "text/text_encoding.h"
#include "text/text_reader.h"
#include "uploads/bulletin_format.h"

namespace skerrow {

/// What a configuration file tells a run.
struct Config {
  static constexpr std::size_t kNameLength = 30;

  /// Line 1 up to its LF, at most 30 characters; a text ending at its first NUL.
  char BBSname[kNameLength + 1] = {};
  /// The callers log's path, as written.
  std::string logname;
  /// The bulletin's path, as written.
  std::string DisplayBBS;
  /// True when line 1 is longer than 30 characters and the callers log's path was read from
  /// its rest: a likely mistake, worth a hint when that path fails.
  bool name_ran_into_paths = false;

  /// The settings of the lines after the bulletin path's, "name = value": the log's format,
  /// the bulletin's format, and more log paths or patterns, in their order.
  std::optional<LogFormat> log_format;
  std::optional<BulletinFormat> format;
  std::vector<std::string> more_logs;
  /// The lines that set nothing (an unknown name, no '='), as written, for a check to name.
  std::vector<std::string> ignored;
  /// For kBadSetting, the line and what is wrong with it.
  std::string bad_setting;
};

/// How reading a configuration file went.
enum class ConfigResult {
  kRead,
  kEndedEarly,   ///< the file ends before the callers log's path
  kNoBulletin,   ///< the file ends after the callers log's path, before the bulletin's
  kPathTooLong,  ///< a path is longer than the platform accepts
  kReadFailed,   ///< a read of the file failed
  kBadSetting,   ///< a known setting has a value it cannot take
};

/// Reads the name from line 1, character by character: at most 30 characters, up to the LF;
/// a longer line 1 leaves the rest for the word reads. In a file of `encoding` UTF-8 a
/// character is a UTF-8 one, kept as its code page 437 byte ('?' where it has none); the paths
/// and settings are the bytes as written, whatever the encoding. Then reads two words, the log path
/// and the bulletin path. Paths may be up to `max_path` bytes long. From the line after the
/// bulletin path's, each line "name = value" (the value the rest of the line, blanks trimmed at
/// both ends) may set "log-format", "format" or "log" (one more log, as many lines as wanted);
/// any other line is passed over. The settings end after 1 MiB, so that no file can hold the
/// read up.
ConfigResult ReadConfig(TextReader& cfg, std::size_t max_path, TextEncoding encoding,
                        Config& config);

/// Upper-cases a to z in place; every other byte stays as it is.
void UpperCase(std::string& text);

}  // namespace skerrow
