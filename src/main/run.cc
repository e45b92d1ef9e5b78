#include "main/run.h"

#include "console/progress_screen.h"
#include "main/config.h"
#include "main/exit_status.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "scan/callers_log_scanner.h"
#include "uploads/bulletin.h"
#include "uploads/upload_list.h"

namespace skerrow {
namespace {

constexpr std::uint64_t kLogSizeLimit = 1'500'000;

RunOutcome Failed(int status, const char* what, const std::string& path,
                  const std::string& reason) {
  return {status, std::string(what) + " '" + path + "': " + reason};
}

RunOutcome LoadConfig(const char* config_path, Config& config) {
  InputFile file;
  std::string reason;
  if (!file.Open(config_path, &reason)) {
    return Failed(kExitConfigFailed, "cannot open configuration file", config_path, reason);
  }
  TextReader cfg(file);
  switch (ReadConfig(cfg, MaxPathLength(), config)) {
    case ConfigResult::kRead:
      return {kExitSuccess, {}};
    case ConfigResult::kEndedEarly:
      return Failed(kExitConfigFailed, "configuration file", config_path,
                    "ends before the callers log and bulletin paths");
    case ConfigResult::kPathTooLong:
      return Failed(kExitConfigFailed, "configuration file", config_path,
                    "a path is longer than the system accepts");
    case ConfigResult::kReadFailed:
      break;
  }
  return Failed(kExitConfigFailed, "cannot read configuration file", config_path, cfg.error());
}

// The steps after the configuration is read.
RunOutcome MakeBulletin(const Config& config, Console& console, ByteSink* bells) {
  ShowBanner(console, config.BBSname);
  // The screen shows the bulletin's name in upper case; on a system that tells the cases apart
  // the file keeps the name as written, so that its directory is found.
  std::string shown_name = config.DisplayBBS;
  UpperCase(shown_name);
  ShowDisplayFile(console, shown_name.c_str());
  const std::string& outpt = config.DisplayBBS;

  if (const auto size = FindOrdinaryFile(config.logname); !size) {
    ShowMissingLog(console);
  } else if (*size > kLogSizeLimit) {
    ShowLogSizeWarning(console);
  }
  InputFile log_file;
  std::string reason;
  if (!log_file.Open(config.logname, &reason)) {
    return Failed(kExitLogFailed, "cannot open callers log", config.logname, reason);
  }

  DrawProgressBox(console);
  MarkScanRunning(console);
  UploadList list;
  // Reads of 256 KiB cost fewer system calls than the default and still stay in the
  // processor's second-level cache for the scan.
  TextReader log(log_file, std::size_t{1} << 18);
  ScanCallersLog(log, list);
  if (log.failed()) {
    return Failed(kExitLogFailed, "cannot read callers log", config.logname, log.error());
  }

  MarkBulletinRunning(console);
  // The bell is a courtesy to a sysop watching; a closed standard output changes nothing.
  if (list.Organize() && bells != nullptr) bells->Write("\a\a", 2);
  ReplacementFile out;
  if (!out.Open(outpt, &reason)) {
    return Failed(kExitBulletinFailed, "cannot write bulletin", outpt, reason);
  }
  TextWriter bulletin(out);
  WriteBulletin(config.BBSname, list, bulletin);
  if (!bulletin.Flush()) {
    return Failed(kExitBulletinFailed, "cannot write bulletin", outpt, bulletin.error());
  }

  MarkCleaningUp(console);
  if (!out.Commit(&reason)) {
    return Failed(kExitBulletinFailed, "cannot write bulletin", outpt, reason);
  }
  return {kExitSuccess, {}};
}

}  // namespace

RunOutcome RunSkerrow(const char* config_path, Console& console, ByteSink* bells) {
  Config config;
  if (RunOutcome loaded = LoadConfig(config_path, config); loaded.status != kExitSuccess) {
    return loaded;
  }
  RunOutcome outcome = MakeBulletin(config, console, bells);
  const bool path_failed =
      outcome.status == kExitLogFailed || outcome.status == kExitBulletinFailed;
  if (path_failed && config.name_ran_into_paths) {
    outcome.error += " (line 1 of '" + std::string(config_path) +
                     "' is longer than 30 characters; its rest was read as the callers log's "
                     "path)";
  }
  return outcome;
}

}  // namespace skerrow
