// The configuration file: line 1 the BBS name, then the callers log's path and the bulletin's.
#pragma once

#include <cstddef>
#include <string>

#include "text/text_reader.h"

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
};

/// How reading a configuration file went.
enum class ConfigResult {
  kRead,
  kEndedEarly,   ///< the file ends before the callers log's path
  kNoBulletin,   ///< the file ends after the callers log's path, before the bulletin's
  kPathTooLong,  ///< a path is longer than the platform accepts
  kReadFailed,   ///< a read of the file failed
};

/// Reads the name from line 1, character by character: at most 30 characters, up to the LF;
/// a longer line 1 leaves the rest for the word reads. Then reads two words, the log path and
/// the bulletin path; nothing after them is read. Paths may be up to `max_path` bytes long.
ConfigResult ReadConfig(TextReader& cfg, std::size_t max_path, Config& config);

/// Upper-cases a to z in place; every other byte stays as it is.
void UpperCase(std::string& text);

}  // namespace skerrow
