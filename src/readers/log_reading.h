// Reading the log files of a package, newest first, until the last 15 uploads are known.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/enigma_log.h"
#include "readers/log_format.h"
#include "scan/fast_path_counts.h"
#include "text/byte_stream.h"
#include "uploads/upload_record.h"

namespace skerrow {

/// Opens a log file for reading: the file system's, or a test's.
class LogOpener {
 public:
  virtual ~LogOpener() = default;
  /// The bytes of `file`, or null with the reason in `error`.
  virtual std::unique_ptr<ByteSource> Open(const LogFile& file, std::string* error) = 0;
};

/// How reading the logs went: on a failure, the file and the reason.
struct LogsRead {
  bool failed = false;
  std::string path;
  std::string error;
  /// The files opened, and the uploads found in them.
  int files_read = 0;
  std::uint64_t uploads = 0;
};

/// Reads `files` (in their reading order, InReadingOrder()) of `format` and hands their good
/// uploads to `sink` in that order. The files are read from the newest back, and reading stops
/// once the files read hold `enough` uploads, so that years of daily logs cost what the newest
/// few do: the files before are never opened. Mystic's nodes are all read, their uploads merged
/// by time. Each file starts with no current caller or call. ENiGMA's UTC times are dated with
/// `local_date`; `records`, where given, counts the callers log's records.
LogsRead ReadLogs(LogFormat format, const std::vector<LogFile>& files, LogOpener& opener,
                  UploadSink& sink, std::uint64_t enough, LocalDateFunction local_date,
                  FastPathCounts* records = nullptr);

}  // namespace skerrow

namespace skerrow {

/// The first package other than `except` whose reader finds an upload in `head` (the start of
/// a log), for a check to name; nothing where none does.
std::optional<LogFormat> FormatFindingUploads(std::string_view head, LogFormat except);

}  // namespace skerrow
