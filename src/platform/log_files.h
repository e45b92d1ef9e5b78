// Finding the log files a path or pattern of the configuration names, and the local date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "readers/log_dates.h"
#include "readers/log_format.h"

namespace skerrow {

/// A log file found: its path and time of change, and its identity, so that the bulletin is
/// never one of them.
struct FoundLog {
  LogFile file;
  FileIdentity identity;
};

/// Whether `path` holds a wildcard: '*', '?' or '['.
bool IsPattern(const std::string& path);

/// Adds to `found` the regular files `pattern` names: the file it names where one stands
/// there (brackets and all), otherwise every regular file its wildcards match ('*', '?' and
/// "[...]", in any component; a name that starts with a dot only where the pattern's does;
/// on Windows whatever the case of the names). Each is followed as WalkPath() follows a
/// configuration's paths; false with the reason in `refused` where the way to one is refused. What
/// matches no file adds nothing.
bool FindLogFiles(const std::string& pattern, std::vector<FoundLog>& found, std::string* refused);

/// The local calendar date of `utc_seconds` since 1970, in the machine's time zone.
std::optional<LogDate> LocalDateOf(std::int64_t utc_seconds);

}  // namespace skerrow
