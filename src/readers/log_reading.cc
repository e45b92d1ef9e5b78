/*
 * Reads a list of logs from its last file back to its first, and for most formats stops once
 * enough uploads are found. ReadOne picks the reader for the format and fills one CollectedUploads
 * per file; ReadLogs joins these in file order and hands them to the sink at the end.
 * FormatFindingUploads runs the same readers on the head of a log to learn which format finds
 * something in it.
 */
#include "readers/log_reading.h"

#include <algorithm>

#include "readers/icyboard_log.h"
#include "readers/mystic_log.h"
#include "readers/renegade_log.h"
#include "readers/synchronet_log.h"
#include "readers/wwiv_log.h"
#include "scan/callers_log_scanner.h"
#include "text/text_buffer.h"

namespace skerrow {
namespace {

// Reads the one file `source` of `format` into `uploads`; false with the reason in `error`.
bool ReadOne(LogFormat format, const LogFile& file, ByteSource& source,
             LocalDateFunction local_date, FastPathCounts* records, CollectedUploads& uploads,
             std::string* error) {
  if (format == LogFormat::kCallers) {
    TextBuffer log(source, std::size_t{3} << 18);
    ScanCallersLog(log, uploads, records);
    if (log.failed()) *error = log.error();
    return !log.failed();
  }
  LineSource lines(source);
  switch (format) {
    case LogFormat::kSynchronet:
      ReadSynchronetLog(lines, uploads);
      break;
    case LogFormat::kMystic:
      ReadMysticLog(lines, MysticNode(file.path), uploads);
      break;
    case LogFormat::kWwiv:
      ReadWwivLog(lines, uploads);
      break;
    case LogFormat::kRenegade:
      ReadRenegadeLog(lines, uploads);
      break;
    case LogFormat::kIcyBoard:
      ReadIcyBoardLog(lines, uploads);
      break;
    case LogFormat::kEnigma:
      ReadEnigmaLog(lines, local_date, uploads);
      break;
    case LogFormat::kCallers:
      break;
  }
  // To a reader a failed read looks like the end of the lines, so the source is asked afterwards
  // which of the two it was.
  if (lines.failed()) *error = lines.error();
  return !lines.failed();
}

}  // namespace

LogsRead ReadLogs(LogFormat format, const std::vector<LogFile>& files, LogOpener& opener,
                  UploadSink& sink, std::uint64_t enough, LocalDateFunction local_date,
                  FastPathCounts* records) {
  LogsRead read;
  std::vector<CollectedUploads> found(files.size());
  const bool merged = format == LogFormat::kMystic;
  std::size_t first = files.size();
  // What the newer files took back of uploads they did not hold: the last ones of those names
  // in the files before them.
  std::vector<std::string> taken_back;
  // With `enough` at 100 and 70 then 50 uploads in the two newest files, the loop stops at 120 and
  // opens no older file. Mystic's files are all read, since any node may hold the newest uploads.
  for (std::uint64_t kept = 0; first > 0 && (merged || kept < enough);) {
    --first;
    std::unique_ptr<ByteSource> source = opener.Open(files[first], &read.error);
    if (source == nullptr ||
        !ReadOne(format, files[first], *source, local_date, records, found[first], &read.error)) {
      // Nothing has gone to the sink yet, so a failure in one file hands on no uploads at all.
      read.failed = true;
      read.path = files[first].path;
      return read;
    }
    ++read.files_read;
    if (!merged) {
      // This file's own unmatched names concern older files and are not tried on it; a newer
      // file's name that finds no upload here is carried further back.
      std::vector<std::string> still = found[first].unmatched();
      for (const std::string& name : taken_back) {
        if (!found[first].TakeBackLast(name)) still.push_back(name);
      }
      taken_back = std::move(still);
    }
    kept += found[first].size();
  }
  std::vector<CollectedUpload> uploads;
  for (std::size_t i = first; i < files.size(); ++i) {
    const std::vector<CollectedUpload> kept = found[i].uploads();
    uploads.insert(uploads.end(), kept.begin(), kept.end());
  }
  if (merged) {
    // Stable, so that uploads of equal `order` stay in the order of their files.
    std::stable_sort(
        uploads.begin(), uploads.end(),
        [](const CollectedUpload& a, const CollectedUpload& b) { return a.order < b.order; });
  }
  read.uploads = HandOn(uploads, sink, 0);
  return read;
}

std::optional<LogFormat> FormatFindingUploads(std::string_view head, LogFormat except) {
  for (const LogFormat format :
       {LogFormat::kCallers, LogFormat::kSynchronet, LogFormat::kMystic, LogFormat::kWwiv,
        LogFormat::kRenegade, LogFormat::kIcyBoard, LogFormat::kEnigma}) {
    if (format == except) continue;
    MemorySource source(head);
    CollectedUploads found;
    std::string ignored;
    const auto any_date = [](std::int64_t) { return std::optional<LogDate>(LogDate{2000, 1, 1}); };
    // The file name gives the Mystic reader node 1, and the fixed date answers every lookup: what
    // counts is whether uploads turn up, not what they hold. The first format in the list to find
    // one wins.
    ReadOne(format, {"node1.log"}, source, any_date, nullptr, found, &ignored);
    if (found.size() > 0) return format;
  }
  return std::nullopt;
}

}  // namespace skerrow
