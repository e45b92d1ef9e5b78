// IcyBoard's transfer log (transfer.log).
#pragma once

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Finds the good uploads of an IcyBoard transfer log, UTF-8 lines
/// "(U),NAME,MM-DD-YYYY,HH:MM,FILE,PROTOCOL,ERRORS,CPS": nothing is quoted, so the name is
/// the text before the first ",MM-DD-YYYY,HH:MM," and the file what lies between that and the
/// last three fields (errors and cps are digits). A line with an empty file (X-modem) and the
/// "(D)" downloads do not count.
void ReadIcyBoardLog(LineSource& lines, CollectedUploads& uploads);

}  // namespace skerrow
