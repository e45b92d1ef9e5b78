#include "readers/mystic_log.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "readers/log_dates.h"
#include "readers/log_words.h"
#include "readers/newest_first.h"

namespace skerrow {
namespace {

constexpr std::size_t kStampLength = 17;  // "Dec 30 2026 19:10"
constexpr std::string_view kUploaded = "Uploaded: ";
constexpr std::string_view kLoggedIn = " logged in";
constexpr std::string_view kCreated = "Created Account: ";
constexpr std::string_view kFailedTest = " has failed upload test";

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

// What a line says: who the caller is from now, an upload, or that an upload is taken back.
struct Said {
  enum class Kind { kCaller, kUpload, kTakenBack } kind;
  std::string_view text;  // the caller, the file, or the file taken back
  Stamp stamp{};
};

std::optional<Said> SaidBy(std::string_view line) {
  if (const std::optional<std::string_view> caller = CallerOf(line)) {
    return Said{Said::Kind::kCaller, *caller};
  }
  // Every other line that matters has its text after the stamp: the stamp is read only for
  // those.
  if (line.size() <= kStampLength + 1) return std::nullopt;
  const std::string_view text = line.substr(kStampLength + 1);
  if (!text.starts_with(kUploaded) && !text.ends_with(kFailedTest)) return std::nullopt;
  const std::optional<Stamp> stamp = StampOf(line);
  if (!stamp) return std::nullopt;
  if (!text.starts_with(kUploaded)) {
    return Said{Said::Kind::kTakenBack, text.substr(0, text.size() - kFailedTest.size())};
  }
  const std::string_view rest = text.substr(kUploaded.size());
  const std::size_t to = rest.rfind(" to ");
  if (to == std::string_view::npos || to == 0) return std::nullopt;
  return Said{Said::Kind::kUpload, rest.substr(0, to), *stamp};
}

// An upload or a taking back found on the way back, before the caller it needs was met.
struct Pending {
  bool taken_back;
  std::string file;
  Stamp stamp;
};

// Reads each fill back from its end: an upload takes the newest caller older than it, and a
// taking back meets the next older upload of its name that was kept; the uploads of a call
// whose caller line stands in a fill before take the caller known then.
class MysticReader {
 public:
  // An upload and a failed test hold "Up" and "up"; a new account and a logon hold "t:" and
  // "gg".
  static constexpr LinePair kMarks[] = {
      {'U', 'p', 'p'}, {'u', 'p', 'p'}, {'t', ':', ':'}, {'g', 'g', 'g'}};

  explicit MysticReader(int node) : node_(node) {}

  // A caller's lines are read only for the uploads found, and for the fill's last caller.
  std::span<const LinePair> Marks() const {
    return pending_.empty() && newest_caller_ ? std::span(kMarks).first(2) : std::span(kMarks);
  }

  void Back(std::string_view line) {
    const std::optional<Said> said = SaidBy(line);
    if (!said) return;
    if (said->kind == Said::Kind::kCaller) {
      Resolve(said->text);
      if (!newest_caller_) newest_caller_ = std::string(said->text);
    } else {
      pending_.push_back(
          {said->kind == Said::Kind::kTakenBack, std::string(said->text), said->stamp});
    }
  }

  bool Enough() const { return newest_caller_ && newest_.size() >= CollectedUploads::kKept; }

  void EndBack(CollectedUploads& uploads) {
    // With enough uploads found, what is still taken back is older than all of them; else the
    // uploads found take the caller known before the fill, and what is still taken back is
    // of the uploads kept before it.
    if (!Enough()) {
      Resolve(uploader_);
      for (const std::string& file : taken_back_) uploads.TakeBack(file);
    }
    pending_.clear();
    taken_back_.clear();
    if (newest_caller_) uploader_ = std::move(*newest_caller_);
    newest_caller_.reset();
    KeepOldestFirst(newest_, uploads);
  }

  void Forward(std::string_view line, CollectedUploads& uploads) {
    const std::optional<Said> said = SaidBy(line);
    if (!said) return;
    switch (said->kind) {
      case Said::Kind::kCaller:
        uploader_.assign(said->text);
        break;
      case Said::Kind::kUpload:
        if (!uploader_.empty()) {
          uploads.Keep(said->text, uploader_, BulletinDate(said->stamp.date), TextCode::kCp437,
                       MergeOrder(said->stamp, node_));
        }
        break;
      case Said::Kind::kTakenBack:
        uploads.TakeBack(said->text);
        break;
    }
  }

 private:
  // Gives the pending uploads `uploader`, newest first, each taken back where a newer taking
  // back of its name waits.
  void Resolve(std::string_view uploader) {
    for (Pending& pending : pending_) {
      const auto waiting = std::find(taken_back_.begin(), taken_back_.end(), pending.file);
      if (pending.taken_back) {
        taken_back_.push_back(std::move(pending.file));
      } else if (uploader.empty()) {
        continue;  // not kept, so nothing takes it back
      } else if (waiting != taken_back_.end()) {
        taken_back_.erase(waiting);
      } else {
        newest_.push_back({std::move(pending.file), std::string(uploader),
                           BulletinDate(pending.stamp.date), TextCode::kCp437,
                           MergeOrder(pending.stamp, node_)});
      }
    }
    pending_.clear();
  }

  int node_;
  std::string uploader_;                 // the newest caller of the lines read so far
  std::vector<Pending> pending_;         // newest first
  std::vector<std::string> taken_back_;  // names taken back that no older kept upload met yet
  std::vector<CollectedUpload> newest_;
  std::optional<std::string> newest_caller_;  // the newest caller met on the way back
};

}  // namespace

void ReadMysticLog(LineSource& lines, int node, CollectedUploads& uploads) {
  MysticReader reader(node);
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
