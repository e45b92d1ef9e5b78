// Which package's log a run reads, and the order its files are read in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerrow {

/// The logs skerrow reads: the callers log, and those of the BBS packages run today.
enum class LogFormat { kCallers, kSynchronet, kMystic, kWwiv, kRenegade, kIcyBoard, kEnigma };

/// The format a name names ("callers", "synchronet", "mystic", "wwiv", "renegade", "icyboard",
/// "enigma"), or nothing.
std::optional<LogFormat> LogFormatNamed(std::string_view name);
std::string_view NameOf(LogFormat format);
/// The names, for a message: "callers, synchronet, ... or enigma".
std::string_view LogFormatNames();

/// A log file a pattern matched: its path, and its time of last change.
struct LogFile {
  std::string path;
  std::int64_t modified = 0;
};

/// `files` in the order `format` reads them, oldest first: the callers log's and IcyBoard's
/// by their times of change, then their names; Synchronet's daily MMDDYY.log by their dates,
/// then the nodes' node.log; WWIV's YYMMDD.log by name, then the instances' inst-NNN.log;
/// Renegade's SYSOPn.LOG from the highest n down, SYSOP.LOG, then the nodes' TEMPLOG;
/// ENiGMA's enigma-bbs.log.2, .1, .0, then enigma-bbs.log; Mystic's by node number (their
/// uploads are then merged by time).
std::vector<LogFile> InReadingOrder(LogFormat format, std::vector<LogFile> files);

/// The node number in the name of a Mystic log ("node12.log" is 12), or 0.
int MysticNode(std::string_view path);

}  // namespace skerrow
