/*
 * Maps format names to LogFormat values and back, and sorts log files for reading. InReadingOrder
 * compares the keys that RankOf makes, part by part: group, number, then name or path. The keys
 * come from the path and the stored time of change alone, so no file is opened for them.
 */
#include "readers/log_format.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "readers/log_dates.h"

namespace skerrow {
namespace {

struct Named {
  LogFormat format;
  std::string_view name;
};

// LogFormatNamed() and NameOf() both search this table; the text in LogFormatNames() is separate
// and must be kept in step by hand.
constexpr std::array<Named, 7> kFormats = {{
    {LogFormat::kCallers, "callers"},
    {LogFormat::kSynchronet, "synchronet"},
    {LogFormat::kMystic, "mystic"},
    {LogFormat::kWwiv, "wwiv"},
    {LogFormat::kRenegade, "renegade"},
    {LogFormat::kIcyBoard, "icyboard"},
    {LogFormat::kEnigma, "enigma"},
}};

std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Where a file stands in its format's order: a group, then a number in it, then its name.
using Rank = std::tuple<int, std::int64_t, std::string>;

Rank RankOf(LogFormat format, const LogFile& file) {
  const std::string name = Lower(LastName(file.path));
  const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
  switch (format) {
    case LogFormat::kSynchronet:
      // MMDDYY.log by its date; the nodes' node.log after every daily one.
      if (stem.size() == 6) {
        const std::optional<int> month = Number(stem.substr(0, 2));
        const std::optional<int> day = Number(stem.substr(2, 2));
        const std::optional<int> year = Number(stem.substr(4, 2));
        // 122423.log gets 20231224, so that the year weighs more than the month and the month more
        // than the day.
        if (month && day && year) return {0, (2000 + *year) * 10000 + *month * 100 + *day, name};
      }
      return {1, 0, file.path};
    case LogFormat::kWwiv:
      return {name.starts_with("inst-") ? 1 : 0, 0, name};
    case LogFormat::kRenegade: {
      // SYSOPn.LOG from the highest n down, SYSOP.LOG, then TEMPLOG.<node>.
      if (name.starts_with("templog")) return {2, 0, name};
      // "sysop3" gives 3; plain "sysop" leaves an empty text, which is no number. The min keeps
      // substr from throwing on a stem shorter than five letters.
      const std::optional<int> n = Number(stem.substr(std::min<std::size_t>(5, stem.size())));
      if (name.starts_with("sysop") && n) return {0, -*n, name};
      return {1, 0, name};
    }
    case LogFormat::kEnigma: {
      // enigma-bbs.log.2, .1, .0, then enigma-bbs.log.
      const std::size_t dot = name.rfind('.');
      const std::optional<int> n =
          dot == std::string::npos ? std::nullopt : Number(name.substr(dot + 1));
      // The number is negated so that .2 sorts before .1. The ending "log" is no number, which
      // puts the current file in group 1, after the numbered ones.
      return n ? Rank{0, -*n, name} : Rank{1, 0, name};
    }
    case LogFormat::kMystic:
      return {0, MysticNode(file.path), name};
    case LogFormat::kCallers:
    case LogFormat::kIcyBoard:
      break;
  }
  return {0, file.modified, file.path};
}

}  // namespace

std::optional<LogFormat> LogFormatNamed(std::string_view name) {
  for (const Named& named : kFormats) {
    if (named.name == name) return named.format;
  }
  return std::nullopt;
}

std::string_view NameOf(LogFormat format) {
  for (const Named& named : kFormats) {
    if (named.format == format) return named.name;
  }
  return {};
}

std::string_view LogFormatNames() {
  return "callers, synchronet, mystic, wwiv, renegade, icyboard or enigma";
}

std::vector<LogFile> InReadingOrder(LogFormat format, std::vector<LogFile> files) {
  // Files of equal rank, such as two WWIV logs of one name in different directories, keep the
  // order they came in.
  std::stable_sort(files.begin(), files.end(), [&](const LogFile& a, const LogFile& b) {
    return RankOf(format, a) < RankOf(format, b);
  });
  return files;
}

int MysticNode(std::string_view path) {
  const std::string name = Lower(LastName(path));
  if (!name.starts_with("node") || !name.ends_with(".log")) return 0;
  // The 8 is the length of "node" and ".log" together: node12.log has 10 letters, which leaves 2
  // for the number. "node.log" leaves none and gives 0.
  return Number(std::string_view(name).substr(4, name.size() - 8)).value_or(0);
}

}  // namespace skerrow
