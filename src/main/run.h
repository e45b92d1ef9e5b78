// The run sequence: from the configuration path to the written bulletin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "readers/log_format.h"
#include "text/byte_stream.h"
#include "uploads/bulletin_format.h"

namespace skerrow {

/// How a run ended: its exit status and, when it failed, one line saying what failed; a check
/// that passed says what it found in `report`, a line each.
struct RunOutcome {
  int status;
  std::string error;
  std::vector<std::string> report = {};
};

/// Where a run's output goes besides the screen.
struct RunOutputs {
  /// The two bells of a full upload list (standard output), or null where nothing would ring
  /// them.
  ByteSink* bells = nullptr;
  /// For a preview, where the bulletin is shown (standard output) instead of written, with its
  /// colours or without; null for a run that writes the bulletin.
  ByteSink* preview = nullptr;
  bool preview_colours = false;
  /// A preview of the bulletin file's own bytes in `format`, as a run would write them, in
  /// place of the view in colour.
  bool preview_bytes = false;
  /// A check: the run does all but replace the bulletin, changes nothing on disk, and reports
  /// what it found.
  bool check = false;
  /// The format the bulletin file is written in, where the command line gives it (over the
  /// configuration's setting; codes where neither does); a preview shows the same screen
  /// whatever it is, unless `preview_bytes`.
  std::optional<BulletinFormat> format;
  /// The log's format, where the command line gives it (over the configuration's setting;
  /// the callers log where neither does).
  std::optional<LogFormat> log_format;
};

/// Reads the configuration at `config_path`, shows the banner, scans the callers log, writes
/// the bulletin (or shows its preview) and draws the progress screen on `console` as it goes.
RunOutcome RunSkerrow(const char* config_path, Console& console, const RunOutputs& outputs);

/// The status a run that cannot go on at this point ends with: that of the step it stands in
/// (2 until the configuration is read, then 3 up to the bulletin, then 4).
int StatusIfStoppedNow();

}  // namespace skerrow
