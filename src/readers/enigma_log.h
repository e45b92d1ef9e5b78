// ENiGMA½'s log (logs/enigma-bbs.log and its rotations .0 to .2): bunyan's JSON lines.
#pragma once

#include <cstdint>
#include <optional>

#include "readers/collected_uploads.h"
#include "readers/line_source.h"
#include "readers/log_dates.h"

namespace skerrow {

/// The local calendar date of a moment given as seconds since 1970 in UTC.
using LocalDateFunction = std::optional<LogDate> (*)(std::int64_t utc_seconds);

/// Finds the good uploads of an ENiGMA½ log: each record of level 20 whose "msg" is "Moved
/// upload to area { path: '...' }" (on one line or over three, as Node's util.inspect writes it,
/// quoted with ', " or `), the file the path's last name, the uploader the record's "username",
/// the date its "time" (UTC) in the machine's local time, through `local_date`. A later "Failed
/// persisting upload to database" record of the same path takes it back. Texts are UTF-8.
void ReadEnigmaLog(LineSource& lines, LocalDateFunction local_date, CollectedUploads& uploads);

}  // namespace skerrow
