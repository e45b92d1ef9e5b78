// WWIV's daily logs (gfiles/YYMMDD.log) and its instances' inst-NNN.log.
#pragma once

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Finds the good uploads of a WWIV log: each line `   + "NAME" uploaded on DIR` or
/// `   + 'NAME' uploaded on DIR (N cps)`, with a directory (the sysop's adding of files
/// already on disk has none, and is no caller's upload); the uploader and the date from the
/// call header before it, "N: NAME #n HH:MM:SS MM/DD/YYYY ...", the name the text before its
/// last " #digits ".
void ReadWwivLog(LineSource& lines, CollectedUploads& uploads);

}  // namespace skerrow
