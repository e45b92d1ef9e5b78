#include "readers/mystic_log.h"

#include <optional>
#include <string>
#include <string_view>

#include "readers/log_dates.h"
#include "readers/log_words.h"

namespace skerrow {
namespace {

constexpr std::size_t kStampLength = 17;  // "Dec 30 2026 19:10"
constexpr std::string_view kUploaded = "Uploaded: ";
constexpr std::string_view kLoggedIn = " logged in";
constexpr std::string_view kCreated = "Created Account: ";
constexpr std::string_view kFailedTest = " has failed upload test";
// An upload and a failed test hold "Up" and "up"; a new account and a logon hold "t:" and
// "gg".
constexpr LinePair kUploadMarks[] = {{'U', 'p', 'p'}, {'u', 'p', 'p'}};
constexpr LinePair kCallerMarks[] = {{'t', ':', ':'}, {'g', 'g', 'g'}};

struct Stamp {
  LogDate date;
  int minute_of_day;
};

// The time stamp a line starts with: "Dec 30 2026 19:10 ".
std::optional<Stamp> StampOf(std::string_view line) {
  if (line.size() <= kStampLength || line[3] != ' ' || line[6] != ' ' || line[11] != ' ' ||
      line[14] != ':' || line[kStampLength] != ' ') {
    return std::nullopt;
  }
  const std::optional<int> month = MonthOfName(line.substr(0, 3));
  const std::optional<int> day = Number(line.substr(4, 2));
  const std::optional<int> year = Number(line.substr(7, 4));
  const std::optional<int> hour = Number(line.substr(12, 2));
  const std::optional<int> minute = Number(line.substr(15, 2));
  if (!month || !day || !year || !hour || !minute || *hour > 23 || *minute > 59) {
    return std::nullopt;
  }
  const std::optional<LogDate> date = Checked({*year, *month, *day});
  if (!date) return std::nullopt;
  return Stamp{*date, *hour * 60 + *minute};
}

// The order of an upload at `stamp` on `node`: its minute, then the node.
std::uint64_t MergeOrder(const Stamp& stamp, int node) {
  const std::uint64_t day = static_cast<std::uint64_t>(stamp.date.year) * 10000 +
                            static_cast<std::uint64_t>(stamp.date.month) * 100 +
                            static_cast<std::uint64_t>(stamp.date.day);
  return (day * 1440 + static_cast<std::uint64_t>(stamp.minute_of_day)) * 100000 +
         static_cast<std::uint64_t>(node);
}

// The uploader a line names, a new account's or a logon's, where it has a stamp (an upload's
// line names none, whatever it ends with).
std::optional<std::string_view> CallerOf(std::string_view line) {
  if (line.size() <= kStampLength + 1) return std::nullopt;
  const std::string_view text = line.substr(kStampLength + 1);
  std::string_view caller;
  if (text.starts_with(kUploaded)) {
    return std::nullopt;
  } else if (text.starts_with(kCreated)) {
    caller = text.substr(kCreated.size());
  } else if (text.ends_with(kLoggedIn)) {
    caller = text.substr(0, text.size() - kLoggedIn.size());
  } else {
    return std::nullopt;
  }
  if (!StampOf(line)) return std::nullopt;
  return Trimmed(caller);
}

}  // namespace

void ReadMysticLog(LineSource& lines, int node, CollectedUploads& uploads) {
  // The newest caller; their lines are passed over and read only where an upload needs them,
  // newest first.
  std::string uploader;
  for (std::string_view line; lines.NextMarked(kUploadMarks, line);) {
    for (std::string_view passed; lines.PreviousPassedOver(kCallerMarks, passed);) {
      if (const std::optional<std::string_view> caller = CallerOf(passed)) {
        uploader.assign(*caller);
        break;
      }
    }
    if (const std::optional<std::string_view> caller = CallerOf(line)) {
      uploader.assign(*caller);
      continue;
    }
    // Every other line that matters has its text after the stamp: the stamp is read only for
    // those.
    if (line.size() <= kStampLength + 1) continue;
    const std::string_view text = line.substr(kStampLength + 1);
    if (!text.starts_with(kUploaded) && !text.ends_with(kFailedTest)) continue;
    const std::optional<Stamp> stamp = StampOf(line);
    if (!stamp) continue;
    if (text.starts_with(kUploaded)) {
      const std::string_view rest = text.substr(kUploaded.size());
      const std::size_t to = rest.rfind(" to ");
      const std::string_view name = to == std::string_view::npos ? rest : rest.substr(0, to);
      if (to != std::string_view::npos && !name.empty() && !uploader.empty()) {
        uploads.Keep(name, uploader, BulletinDate(stamp->date), TextCode::kCp437,
                     MergeOrder(*stamp, node));
      }
    } else {
      uploads.TakeBack(text.substr(0, text.size() - kFailedTest.size()));
    }
  }
}

}  // namespace skerrow
