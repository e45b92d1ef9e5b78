// Synchronet's daily logs (data/logs/MMDDYY.log) and its nodes' node.log.
#pragma once

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Finds the good uploads of a Synchronet log: each line "U+ uploaded NAME (N bytes) to LIB
/// DIR" at the start of a line, the name up to the first " (" that digits and " bytes) to "
/// follow, with a library after it (an upload outside the file base has none); the uploader
/// from the last "++ (NNNN)  ALIAS" logon line (its 25 columns less their blanks), the date
/// from the last "@  hh:mm  Www Mmm DD YYYY ... Node N" call header. "U!" failures, the
/// capital "U+ Uploaded REP packet" and free text do not count.
void ReadSynchronetLog(LineSource& lines, CollectedUploads& uploads);

}  // namespace skerrow
