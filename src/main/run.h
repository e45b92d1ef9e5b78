// The run sequence: from the configuration path to the written bulletin.
#pragma once

#include <string>

#include "console/console.h"
#include "platform/byte_stream.h"

namespace skerrow {

/// How a run ended: its exit status and, when it failed, one line saying what failed.
struct RunOutcome {
  int status;
  std::string error;
};

/// Reads the configuration at `config_path`, shows the banner, scans the callers log, writes
/// the bulletin and draws the progress screen on `console` as it goes. The two bells of a full
/// upload list go to `bells` (standard output), unless it is null: where nothing would ring
/// them.
RunOutcome RunSkerrow(const char* config_path, Console& console, ByteSink* bells);

/// The status a run that cannot go on at this point ends with: that of the step it stands in
/// (2 until the configuration is read, then 3 up to the bulletin, then 4).
int StatusIfStoppedNow();

}  // namespace skerrow
