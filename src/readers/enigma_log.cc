#include "readers/enigma_log.h"

#include <string>
#include <string_view>

#include "readers/json_line.h"

namespace skerrow {
namespace {

constexpr std::string_view kMoved = "Moved upload to area {";
constexpr std::string_view kFailedPersisting = "Failed persisting upload to database";
constexpr std::string_view kDebugLevel = "20";
// "Mo" of the one message, "Fa" of the other.
constexpr LinePair kMarks[] = {{'M', 'o', 'o'}, {'F', 'a', 'a'}};

// The path of a message's "{ path: '...' }", as util.inspect quotes it: in ', " or `, with
// backslash escapes.
std::optional<std::string> InspectedPath(std::string_view message) {
  const std::size_t key = message.find("path: ");
  if (key == std::string_view::npos || key + 6 >= message.size()) return std::nullopt;
  const char quote = message[key + 6];
  if (quote != '\'' && quote != '"' && quote != '`') return std::nullopt;
  std::string path;
  for (std::size_t at = key + 7; at < message.size();) {
    // The letters up to the quote or an escape, in one piece.
    const std::size_t start = at;
    while (at < message.size() && message[at] != quote && message[at] != '\\') ++at;
    path.append(message.substr(start, at - start));
    if (at == message.size()) break;
    if (message[at] == quote) return path;
    if (++at == message.size()) {
      path += '\\';  // a backslash at the end stands for itself
      break;
    }
    const char escaped = message[at++];
    path += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return std::nullopt;
}

// The last name of `path`, a Unix one or a Windows one.
std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Seconds since 1970 of "2026-12-31T00:10:00.000Z".
std::optional<std::int64_t> UtcSeconds(std::string_view time) {
  if (time.size() < 20 || time[4] != '-' || time[7] != '-' || time[10] != 'T' || time[13] != ':' ||
      time[16] != ':' || time.back() != 'Z') {
    return std::nullopt;
  }
  const std::optional<int> year = Number(time.substr(0, 4));
  const std::optional<int> month = Number(time.substr(5, 2));
  const std::optional<int> day = Number(time.substr(8, 2));
  const std::optional<int> hour = Number(time.substr(11, 2));
  const std::optional<int> minute = Number(time.substr(14, 2));
  const std::optional<int> second = Number(time.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 60 || !Checked({*year, *month, *day})) {
    return std::nullopt;
  }
  // Days since 1970-01-01 of the civil date (Howard Hinnant's days_from_civil).
  const int y = *year - (*month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (*month + (*month > 2 ? -3 : 9)) + 2) / 5 + *day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
  return days * 86400 + *hour * 3600 + *minute * 60 + *second;
}

}  // namespace

void ReadEnigmaLog(LineSource& lines, LocalDateFunction local_date, CollectedUploads& uploads) {
  JsonFields record;
  for (std::string_view line; lines.NextMarked(kMarks, line);) {
    // Only the two messages matter: any other record is passed over unparsed.
    if (line.find(kMoved.substr(0, 20)) == std::string_view::npos &&
        line.find(kFailedPersisting) == std::string_view::npos) {
      continue;
    }
    ReadJsonLine(line, record);
    const std::string* message = record.Find("msg");
    if (message == nullptr) continue;
    if (std::string_view(*message).starts_with(kFailedPersisting)) {
      if (const std::optional<std::string> path = InspectedPath(*message)) {
        uploads.TakeBack(LastName(*path));
      }
      continue;
    }
    const std::string* level = record.Find("level");
    const std::string* user = record.Find("username");
    const std::string* time = record.Find("time");
    if (level == nullptr || *level != kDebugLevel || user == nullptr || user->empty() ||
        time == nullptr || !std::string_view(*message).starts_with(kMoved)) {
      continue;
    }
    const std::optional<std::string> path = InspectedPath(*message);
    const std::optional<std::int64_t> seconds = UtcSeconds(*time);
    if (!path || !seconds) continue;
    const std::string_view file = LastName(*path);
    const std::optional<LogDate> date = local_date(*seconds);
    if (file.empty() || !date) continue;
    uploads.Keep(file, *user, BulletinDate(*date), TextCode::kUtf8);
  }
}

}  // namespace skerrow
