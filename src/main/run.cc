#include "main/run.h"

#include <new>
#include <string_view>

#include "console/progress_screen.h"
#include "main/config.h"
#include "main/exit_status.h"
#include "platform/file_system.h"
#include "scan/callers_log_scanner.h"
#include "text/marked_utf8_source.h"
#include "text/text_reader.h"
#include "uploads/bulletin.h"
#include "uploads/bulletin_preview.h"
#include "uploads/upload_list.h"

namespace skerrow {
namespace {

constexpr std::uint64_t kLogSizeLimit = 1'500'000;

RunOutcome Failed(int status, const char* what, std::string_view path, const std::string& reason) {
  return {status, std::string(what) + " '" + std::string(path) + "': " + reason};
}

// Where the run stands: what a failure there is called, the path it concerns and the status it
// ends the run with, also when it comes from anywhere (out of memory) or cannot unwind.
struct Step {
  int status;
  const char* what;
  std::string_view path;
};

Step current_step{kExitConfigFailed, "cannot read configuration file", {}};

void Enter(const Step& next) { current_step = next; }

RunOutcome FailedHere(const std::string& reason) {
  return Failed(current_step.status, current_step.what, current_step.path, reason);
}

RunOutcome LoadConfig(const char* config_path, Config& config, FileIdentity& identity) {
  InputFile file;
  std::string reason;
  if (!file.Open(config_path, &reason, PathBytes::kTyped)) {
    return Failed(kExitConfigFailed, "cannot open configuration file", config_path, reason);
  }
  if (const std::string why = file.WhyRootMayNotTrustIt(config_path); !why.empty()) {
    // Its paths decide what root reads and replaces: only root may have written them.
    return Failed(kExitConfigFailed, "configuration file", config_path,
                  why +
                      "; a run as root takes its settings only from a file that root alone "
                      "may change");
  }
  identity = file.identity();
  MarkedUtf8Source text(file);
  TextReader cfg(text);
  switch (ReadConfig(cfg, MaxPathLength(), config)) {
    case ConfigResult::kRead:
      return {kExitSuccess, {}};
    case ConfigResult::kEndedEarly:
      return Failed(kExitConfigFailed, "configuration file", config_path,
                    "ends before the callers log and bulletin paths");
    case ConfigResult::kNoBulletin:
      return Failed(kExitConfigFailed, "configuration file", config_path,
                    "has no bulletin path after the callers log's");
    case ConfigResult::kPathTooLong:
      return Failed(kExitConfigFailed, "configuration file", config_path,
                    "a path is longer than the system accepts");
    case ConfigResult::kReadFailed:
      break;
  }
  return Failed(kExitConfigFailed, "cannot read configuration file", config_path, cfg.error());
}

// Shows `bulletin` on `shown`, as a caller's terminal would, or as the bytes of the file.
RunOutcome ShowPreview(const Bulletin& bulletin, const RunOutputs& outputs) {
  ByteSink& shown = *outputs.preview;
  const std::string preview = outputs.preview_bytes
                                  ? WriteBulletin(bulletin, outputs.format)
                                  : PreviewBulletin(bulletin, outputs.preview_colours);
  if (!shown.Write(preview.data(), preview.size())) {
    return {kExitFailedOutput, "cannot write the preview: " + shown.Error()};
  }
  return {kExitSuccess, {}};
}

// Looks the callers log up (the missing-log message or the size warning) and opens it.
RunOutcome OpenCallersLog(const Config& config, Console& console, InputFile& log_file) {
  Enter({kExitLogFailed, "cannot open callers log", config.logname});
  std::string reason;
  if (const auto size = FindOrdinaryFile(config.logname, &reason); !reason.empty()) {
    return FailedHere(reason);
  } else if (!size) {
    ShowMissingLog(console);
  } else if (*size > kLogSizeLimit) {
    ShowLogSizeWarning(console);
  }
  if (!log_file.Open(config.logname, &reason)) return FailedHere(reason);
  return {kExitSuccess, {}};
}

// Reads the whole log into `list`, counting its records in `records` where given.
RunOutcome ScanLog(const Config& config, InputFile& log_file, UploadList& list,
                   FastPathCounts* records) {
  Enter({kExitLogFailed, "cannot read callers log", config.logname});
  // Reads of 768 KiB: measured on a 1 GiB log, the run takes about 0.93 times as long as with
  // 256 KiB (fewer system calls, and the page cache is read in longer runs), and the peak
  // resident memory stays under 4 MiB (1 MiB would take it to 3.9).
  TextBuffer log(log_file, std::size_t{3} << 18);
  ScanCallersLog(log, list, records);
  if (log.failed()) return FailedHere(log.error());
  return {kExitSuccess, {}};
}

// Writes `bulletin` in `format` in place of the old one, never over one of `protected_files`.
// An old bulletin that holds the same bytes is left as it is, date and all: a BBS tells its
// callers which bulletins are new by their dates.
RunOutcome ReplaceBulletin(const Config& config, const Bulletin& bulletin, BulletinFormat format,
                           std::initializer_list<ProtectedFile> protected_files, Console& console) {
  Enter({kExitBulletinFailed, "cannot write bulletin", config.DisplayBBS});
  ReplacementFile out;
  std::string reason;
  if (!out.Open(config.DisplayBBS, protected_files, &reason)) return FailedHere(reason);
  const std::string bytes = WriteBulletin(bulletin, format);
  if (out.AlreadyHolds(bytes)) {
    MarkCleaningUp(console);
    return {kExitSuccess, {}};
  }
  if (!out.Create(&reason)) return FailedHere(reason);
  if (!out.Write(bytes.data(), bytes.size())) return FailedHere(out.Error());
  MarkCleaningUp(console);
  if (!out.Commit(&reason)) return FailedHere(reason);
  return {kExitSuccess, {}};
}

// Finds what replacing the bulletin with `bulletin` in `format` needs, and reports that it is
// there, or fails as the run would; makes and changes nothing.
RunOutcome CheckReplacing(const Config& config, const Bulletin& bulletin, BulletinFormat format,
                          std::initializer_list<ProtectedFile> protected_files, int uploads,
                          const FastPathCounts& records) {
  Enter({kExitBulletinFailed, "cannot write bulletin", config.DisplayBBS});
  ReplacementFile out;
  std::string reason;
  if (!out.Open(config.DisplayBBS, protected_files, &reason, ReplacementFile::Intent::kLookOnly) ||
      !out.CouldReplace(&reason)) {
    return FailedHere(reason);
  }
  const std::string what = out.AlreadyHolds(WriteBulletin(bulletin, format))
                               ? "holds this bulletin already, and is left as it is"
                               : "can be replaced";
  RunOutcome passed{kExitSuccess, {}};
  passed.report.push_back("check passed: " + std::to_string(uploads) + " good uploads in '" +
                          config.logname + "'; '" + config.DisplayBBS + "' " + what);
  const std::uint64_t any_record = records.callers_in_window + records.callers_by_rules +
                                   records.marks_in_window + records.marks_by_search;
  if (any_record == 0) {
    passed.report.push_back("no caller or upload record in it: is this the callers log?");
  }
  return passed;
}

// The steps after the configuration is read.
RunOutcome MakeBulletin(const Config& config, const FileIdentity& config_identity, Console& console,
                        const RunOutputs& outputs) {
  ShowBanner(console, config.BBSname);
  // The screen shows the bulletin's name in upper case; on a system that tells the cases apart
  // the file keeps the name as written, so that its directory is found.
  std::string shown_name = config.DisplayBBS;
  UpperCase(shown_name);
  ShowDisplayFile(console, shown_name.c_str());

  InputFile log_file;
  if (RunOutcome opened = OpenCallersLog(config, console, log_file);
      opened.status != kExitSuccess) {
    return opened;
  }
  DrawProgressBox(console);
  MarkScanRunning(console);
  UploadList list;
  // A check also tells whether the log holds any record at all.
  FastPathCounts records;
  if (RunOutcome scanned = ScanLog(config, log_file, list, outputs.check ? &records : nullptr);
      scanned.status != kExitSuccess) {
    return scanned;
  }

  MarkBulletinRunning(console);
  // The bell is a courtesy to a sysop watching; a closed standard output changes nothing.
  if (list.Organize() && outputs.bells != nullptr) outputs.bells->Write("\a\a", 2);
  const Bulletin bulletin = BuildBulletin(config.BBSname, list);
  if (outputs.preview != nullptr) {
    return ShowPreview(bulletin, outputs);
  }
  const std::initializer_list<ProtectedFile> protected_files = {
      {log_file.identity(), "the callers log"}, {config_identity, "the configuration file"}};
  if (outputs.check) {
    return CheckReplacing(config, bulletin, outputs.format, protected_files, list.Kept(), records);
  }
  return ReplaceBulletin(config, bulletin, outputs.format, protected_files, console);
}

}  // namespace

int StatusIfStoppedNow() { return current_step.status; }

RunOutcome RunSkerrow(const char* config_path, Console& console, const RunOutputs& outputs) {
  // Outside the try: the step's path may point into the configuration.
  Config config;
  FileIdentity config_identity;
  Enter({kExitConfigFailed, "cannot read configuration file", config_path});
  try {
    if (RunOutcome loaded = LoadConfig(config_path, config, config_identity);
        loaded.status != kExitSuccess) {
      return loaded;
    }
    RunOutcome outcome = MakeBulletin(config, config_identity, console, outputs);
    const bool path_failed =
        outcome.status == kExitLogFailed || outcome.status == kExitBulletinFailed;
    if (path_failed && config.name_ran_into_paths) {
      outcome.error += " (line 1 of '" + std::string(config_path) +
                       "' is longer than 30 characters; its rest was read as the callers log's "
                       "path)";
    }
    return outcome;
  } catch (const std::bad_alloc&) {
    // Everything the run held is given back by now, so the line most likely fits; where it
    // does not, the status alone tells.
    try {
      return FailedHere("out of memory");
    } catch (const std::bad_alloc&) {
      return {current_step.status, {}};
    }
  }
}

}  // namespace skerrow
