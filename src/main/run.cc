#include "main/run.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "console/progress_screen.h"
#include "main/config.h"
#include "main/exit_status.h"
#include "platform/file_lookup.h"
#include "platform/input_file.h"
#include "platform/log_files.h"
#include "platform/replacement_file.h"
#include "readers/log_reading.h"
#include "scan/callers_log_scanner.h"
#include "text/text_encoding.h"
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

// A configuration is read whole, to tell its encoding, up to this much: far more than its
// name, two paths and the settings that are read (1 MiB) take.
constexpr std::size_t kMostConfigBytes = std::size_t{4} << 20;

// Reads `source` to its end, or to `most` bytes, into `bytes`; false on a failed read.
bool ReadWhole(ByteSource& source, std::size_t most, std::string& bytes) {
  char chunk[1 << 16];
  while (bytes.size() < most) {
    const long n = source.Read(chunk, std::min(sizeof chunk, most - bytes.size()));
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

RunOutcome LoadConfig(const char* config_path, Config& config, FileIdentity& identity) {
  InputFile file;
  std::string reason;
  if (!file.Open(config_path, &reason)) {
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
  std::string bytes;
  if (!ReadWhole(file, kMostConfigBytes, bytes)) {
    return Failed(kExitConfigFailed, "cannot read configuration file", config_path, file.Error());
  }
  const TextEncoding encoding = EncodingOf(bytes);
  if (encoding == TextEncoding::kUtf16) {
    return Failed(kExitConfigFailed, "configuration file", config_path,
                  "is UTF-16; save it as UTF-8");
  }
  MemorySource text(WithoutUtf8Mark(bytes));
  TextReader cfg(text);
  switch (ReadConfig(cfg, MaxPathLength(), encoding, config)) {
    case ConfigResult::kRead:
      config.logname = SystemPathOf(config.logname, encoding);
      config.DisplayBBS = SystemPathOf(config.DisplayBBS, encoding);
      for (std::string& pattern : config.more_logs) pattern = SystemPathOf(pattern, encoding);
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
    case ConfigResult::kBadSetting:
      return Failed(kExitConfigFailed, "configuration file", config_path, config.bad_setting);
    case ConfigResult::kReadFailed:
      break;
  }
  return Failed(kExitConfigFailed, "cannot read configuration file", config_path, cfg.error());
}

// Shows `bulletin` on `shown`, as a caller's terminal would, or as the bytes of the file in
// `format`.
RunOutcome ShowPreview(const Bulletin& bulletin, const RunOutputs& outputs, BulletinFormat format) {
  ByteSink& shown = *outputs.preview;
  const std::string preview = outputs.preview_bytes
                                  ? WriteBulletin(bulletin, format)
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
                           const std::vector<ProtectedFile>& protected_files, Console& console) {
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

// What the run read: the files and the newest of them, for the check's line.
struct LogsFound {
  LogFormat format = LogFormat::kCallers;
  bool one_callers_log = true;
  int files = 0;
  std::string newest;
};

// The first MiB of the log at `path`, for a check to tell what it holds; empty where it cannot
// be read.
std::string LogStart(const std::string& path) {
  InputFile file;
  std::string ignored;
  std::string start(std::size_t{1} << 20, '\0');
  std::size_t filled = 0;
  // A FIFO read once is not read again.
  if (!FindOrdinaryFile(path, &ignored) || !file.Open(path, &ignored)) return {};
  for (long n; filled < start.size() &&
               (n = file.Read(start.data() + filled, start.size() - filled)) > 0;) {
    filled += static_cast<std::size_t>(n);
  }
  start.resize(filled);
  return start;
}

// Finds what replacing the bulletin with `bulletin` in `format` needs, and reports that it is
// there, or fails as the run would; makes and changes nothing.
RunOutcome CheckReplacing(const Config& config, const Bulletin& bulletin, BulletinFormat format,
                          const std::vector<ProtectedFile>& protected_files, int uploads,
                          const LogsFound& logs, const FastPathCounts& records) {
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
  const std::string read =
      logs.one_callers_log
          ? "'" + config.logname + "'"
          : std::to_string(logs.files) + " " + std::string(NameOf(logs.format)) +
                (logs.files == 1 ? " log" : " logs") + ", the newest '" + logs.newest + "'";
  RunOutcome passed{kExitSuccess, {}};
  passed.report.push_back("check passed: " + std::to_string(uploads) + " good uploads in " + read +
                          "; '" + config.DisplayBBS + "' " + what);
  const std::uint64_t any_record = records.callers_in_window + records.callers_by_rules +
                                   records.marks_in_window + records.marks_by_search;
  const bool nothing_of_its_kind =
      logs.format == LogFormat::kCallers ? any_record == 0 : uploads == 0;
  if (nothing_of_its_kind) {
    std::string note = logs.format == LogFormat::kCallers
                           ? "no caller or upload record in it: is this the callers log?"
                           : "no " + std::string(NameOf(logs.format)) + " upload in " +
                                 (logs.files == 1 ? "it" : "them");
    // What the newest log holds, where another package's reader finds uploads in its start.
    if (const std::optional<LogFormat> other =
            FormatFindingUploads(LogStart(logs.newest), logs.format)) {
      note += std::string(logs.format == LogFormat::kCallers ? " It" : "; it") + " holds " +
              std::string(NameOf(*other)) +
              " records: --log-format=" + std::string(NameOf(*other)) + "?";
    }
    passed.report.push_back(note);
  }
  return passed;
}

// Opens the log files the run found, each walked as the configuration's paths are.
class WalkedLogs final : public LogOpener {
 public:
  std::unique_ptr<ByteSource> Open(const LogFile& file, std::string* error) override {
    auto opened = std::make_unique<InputFile>();
    if (!opened->Open(file.path, error)) return nullptr;
    return opened;
  }
};

// Reads the logs that the configuration's patterns name, of `format`, into `list`, and adds
// every file found to `protected_files`.
RunOutcome ReadFoundLogs(const Config& config, LogFormat format, Console& console, UploadList& list,
                         std::vector<ProtectedFile>& protected_files, FastPathCounts* records,
                         LogsFound& logs) {
  Enter({kExitLogFailed, "cannot open callers log", config.logname});
  std::vector<std::string> patterns = {config.logname};
  patterns.insert(patterns.end(), config.more_logs.begin(), config.more_logs.end());
  std::vector<FoundLog> found;
  for (const std::string& pattern : patterns) {
    std::string refused;
    if (!FindLogFiles(pattern, found, &refused)) {
      return Failed(kExitLogFailed, "cannot open callers log", pattern, refused);
    }
  }
  // A file two patterns name is one log.
  std::vector<LogFile> files;
  for (const FoundLog& log : found) {
    const bool seen =
        std::any_of(protected_files.begin(), protected_files.end(),
                    [&](const ProtectedFile& p) { return p.identity == log.identity; });
    if (seen) continue;
    protected_files.push_back({log.identity, "a callers log"});
    files.push_back(log.file);
  }
  if (files.empty()) {
    ShowMissingLog(console);
    return FailedHere("no file matches it");
  }
  files = InReadingOrder(format, std::move(files));
  logs.files = static_cast<int>(files.size());
  logs.newest = files.back().path;
  DrawProgressBox(console);
  MarkScanRunning(console);
  WalkedLogs opener;
  const LogsRead read =
      ReadLogs(format, files, opener, list, UploadList::kPlaces, LocalDateOf, records);
  if (read.failed) return Failed(kExitLogFailed, "cannot read callers log", read.path, read.error);
  return {kExitSuccess, {}};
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

  // The command line's formats over the configuration's.
  LogsFound logs;
  logs.format = outputs.log_format.value_or(config.log_format.value_or(LogFormat::kCallers));
  const BulletinFormat format =
      outputs.format.value_or(config.format.value_or(BulletinFormat::kCodes));
  logs.one_callers_log =
      logs.format == LogFormat::kCallers && config.more_logs.empty() && !IsPattern(config.logname);
  logs.newest = config.logname;

  std::vector<ProtectedFile> protected_files = {{config_identity, "the configuration file"}};
  UploadList list;
  // A check also tells whether the log holds any record at all.
  FastPathCounts records;
  FastPathCounts* counted = outputs.check ? &records : nullptr;
  InputFile log_file;
  if (logs.one_callers_log) {
    if (RunOutcome opened = OpenCallersLog(config, console, log_file);
        opened.status != kExitSuccess) {
      return opened;
    }
    protected_files.push_back({log_file.identity(), "the callers log"});
    DrawProgressBox(console);
    MarkScanRunning(console);
    if (RunOutcome scanned = ScanLog(config, log_file, list, counted);
        scanned.status != kExitSuccess) {
      return scanned;
    }
  } else if (RunOutcome read =
                 ReadFoundLogs(config, logs.format, console, list, protected_files, counted, logs);
             read.status != kExitSuccess) {
    return read;
  }

  MarkBulletinRunning(console);
  // The bell is a courtesy to a sysop watching; a closed standard output changes nothing.
  if (list.Organize() && outputs.bells != nullptr) outputs.bells->Write("\a\a", 2);
  const Bulletin bulletin = BuildBulletin(config.BBSname, list);
  if (outputs.preview != nullptr) {
    return ShowPreview(bulletin, outputs, format);
  }
  if (outputs.check) {
    return CheckReplacing(config, bulletin, format, protected_files, list.Kept(), logs, records);
  }
  return ReplaceBulletin(config, bulletin, format, protected_files, console);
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
