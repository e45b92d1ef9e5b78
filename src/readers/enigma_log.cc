#include "readers/enigma_log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "readers/json_line.h"
#include "readers/newest_first.h"

namespace skerrow {
namespace {

constexpr std::string_view kMoved = "Moved upload to area {";
constexpr std::string_view kFailedPersisting = "Failed persisting upload to database";
constexpr std::string_view kDebugLevel = "20";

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

// What a record says: an upload kept, or one of `file` taken back (an empty uploader).
struct Said {
  CollectedUpload upload;
  bool taken_back = false;
};

// Reads the records back from the end of each fill: a record taken back is the next older
// upload of its name, or, where the way back ends first, the last one kept before.
class EnigmaReader {
 public:
  static constexpr LinePair kMarks[] = {{'M', 'o', 'o'}, {'F', 'a', 'a'}};
  std::span<const LinePair> Marks() const { return kMarks; }

  explicit EnigmaReader(LocalDateFunction local_date) : local_date_(local_date) {}

  void Back(std::string_view line) {
    std::optional<Said> said = Read(line);
    if (!said) return;
    const auto pending = std::find(taken_back_.begin(), taken_back_.end(), said->upload.file);
    if (said->taken_back) {
      taken_back_.push_back(std::move(said->upload.file));
    } else if (pending != taken_back_.end()) {
      taken_back_.erase(pending);
    } else {
      newest_.push_back(std::move(said->upload));
    }
  }

  bool Enough() const { return newest_.size() >= CollectedUploads::kKept; }

  void EndBack(CollectedUploads& uploads) {
    // With enough uploads found, what is still taken back is older than all of them.
    if (!Enough()) {
      for (const std::string& file : taken_back_) uploads.TakeBack(file);
    }
    taken_back_.clear();
    KeepOldestFirst(newest_, uploads);
  }

  void Forward(std::string_view line, CollectedUploads& uploads) {
    const std::optional<Said> said = Read(line);
    if (!said) return;
    if (said->taken_back) {
      uploads.TakeBack(said->upload.file);
    } else {
      const CollectedUpload& upload = said->upload;
      uploads.Keep(upload.file, upload.uploader, upload.date, upload.code);
    }
  }

 private:
  std::optional<Said> Read(std::string_view line) {
    // Only the two messages matter: any other record is passed over unparsed.
    if (line.find(kMoved.substr(0, 20)) == std::string_view::npos &&
        line.find(kFailedPersisting) == std::string_view::npos) {
      return std::nullopt;
    }
    ReadJsonLine(line, record_);
    const std::string* message = record_.Find("msg");
    if (message == nullptr) return std::nullopt;
    if (std::string_view(*message).starts_with(kFailedPersisting)) {
      const std::optional<std::string> path = InspectedPath(*message);
      if (!path) return std::nullopt;
      return Said{{std::string(LastName(*path)), {}, {}}, true};
    }
    const std::string* level = record_.Find("level");
    const std::string* user = record_.Find("username");
    const std::string* time = record_.Find("time");
    if (level == nullptr || *level != kDebugLevel || user == nullptr || user->empty() ||
        time == nullptr || !std::string_view(*message).starts_with(kMoved)) {
      return std::nullopt;
    }
    const std::optional<std::string> path = InspectedPath(*message);
    const std::optional<std::int64_t> seconds = UtcSeconds(*time);
    if (!path || !seconds) return std::nullopt;
    const std::string_view file = LastName(*path);
    const std::optional<LogDate> date = local_date_(*seconds);
    if (file.empty() || !date) return std::nullopt;
    return Said{{std::string(file), *user, BulletinDate(*date), TextCode::kUtf8}};
  }

  LocalDateFunction local_date_;
  JsonFields record_;
  std::vector<CollectedUpload> newest_;
  std::vector<std::string> taken_back_;  // names taken back that no older upload has met yet
};

}  // namespace

void ReadEnigmaLog(LineSource& lines, LocalDateFunction local_date, CollectedUploads& uploads) {
  EnigmaReader reader(local_date);
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
