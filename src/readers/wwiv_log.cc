#include "readers/wwiv_log.h"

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

constexpr std::string_view kUploadStart = "   + ";
constexpr std::string_view kUploadedOn = " uploaded on ";

struct Caller {
  std::string name;
  std::string date;
};

// A call header: "1234: Ada Brightwater #11 19:04:00 12/30/2026   Telnet - 1 (1)".
std::optional<Caller> CallHeader(std::string_view line) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos || !Number(line.substr(0, colon))) return std::nullopt;
  const std::string_view rest = line.substr(colon + 2);
  // The name ends at the last " #digits " before a time and a date.
  for (std::size_t hash = rest.rfind(" #"); hash != std::string_view::npos && hash > 0;
       hash = rest.rfind(" #", hash - 1)) {
    const Words words(rest.substr(hash + 2), 3);
    if (words.size() < 3 || !Number(words[0]) || words[1].size() != 8 || words[1][2] != ':' ||
        words[2].size() != 10 || words[2][2] != '/' || words[2][5] != '/') {
      continue;
    }
    const std::optional<int> month = Number(words[2].substr(0, 2));
    const std::optional<int> day = Number(words[2].substr(3, 2));
    const std::optional<int> year = Number(words[2].substr(6, 4));
    if (!month || !day || !year) continue;
    const std::optional<LogDate> date = Checked({*year, *month, *day});
    if (!date) continue;
    return Caller{std::string(rest.substr(0, hash)), BulletinDate(*date)};
  }
  return std::nullopt;
}

// The file of an upload line after its "   + ": a quoted name, " uploaded on ", a directory,
// and for the single-quoted form of a batch " (N cps)" after it.
std::optional<std::string_view> UploadedFile(std::string_view text) {
  if (text.empty() || (text[0] != '"' && text[0] != '\'')) return std::nullopt;
  const char quote = text[0];
  const std::size_t close = text.find(quote, 1);
  if (close == std::string_view::npos || close == 1) return std::nullopt;
  const std::string_view after = text.substr(close + 1);
  if (!after.starts_with(kUploadedOn)) return std::nullopt;
  std::string_view directory = after.substr(kUploadedOn.size());
  if (quote == '\'') {
    const std::size_t cps = directory.rfind(" (");
    if (cps == std::string_view::npos || !directory.ends_with(" cps)") ||
        !Number(directory.substr(cps + 2, directory.size() - cps - 2 - 5))) {
      return std::nullopt;
    }
    directory = directory.substr(0, cps);
  }
  if (Trimmed(directory).empty()) return std::nullopt;
  return text.substr(1, close - 1);
}

bool StartsWithDigit(std::string_view line) {
  return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// Reads each fill back from its end: an upload takes the caller of the newest call header
// older than it that parses; one whose header stands in a fill before takes the one known then.
class WwivReader {
 public:
  // The upload lines hold the first pair; only a call header starts with a digit.
  static constexpr LinePair kMarks[] = {{' ', '+', '+'}, {'\n', '0', '9'}};

  // The headers are read only for the uploads found, and for the fill's last call.
  std::span<const LinePair> Marks() const {
    return pending_.empty() && newest_caller_ ? std::span(kMarks).first(1) : std::span(kMarks);
  }

  void Back(std::string_view line) {
    if (line.starts_with(kUploadStart)) {
      if (const std::optional<std::string_view> file =
              UploadedFile(line.substr(kUploadStart.size()))) {
        pending_.emplace_back(*file);
      }
    } else if (StartsWithDigit(line)) {
      std::optional<Caller> caller = CallHeader(line);
      if (!caller) return;
      for (const std::string& file : pending_)
        newest_.push_back({file, caller->name, caller->date});
      pending_.clear();
      if (!newest_caller_) newest_caller_ = std::move(caller);
    }
  }

  bool Enough() const { return newest_caller_ && newest_.size() >= CollectedUploads::kKept; }

  void EndBack(CollectedUploads& uploads) {
    // The uploads whose header came in a fill before: the caller known then.
    if (!Enough() && caller_) {
      for (const std::string& file : pending_)
        newest_.push_back({file, caller_->name, caller_->date});
    }
    pending_.clear();
    if (newest_caller_) caller_ = std::move(newest_caller_);
    newest_caller_.reset();
    KeepOldestFirst(newest_, uploads);
  }

  void Forward(std::string_view line, CollectedUploads& uploads) {
    if (line.starts_with(kUploadStart)) {
      const std::optional<std::string_view> file = UploadedFile(line.substr(kUploadStart.size()));
      if (file && caller_) uploads.Keep(*file, caller_->name, caller_->date);
    } else if (StartsWithDigit(line)) {
      if (std::optional<Caller> header = CallHeader(line)) caller_ = std::move(header);
    }
  }

 private:
  std::optional<Caller> caller_;  // of the newest header read so far that parses
  std::vector<std::string>
      pending_;  // the files of uploads found before their header, newest first
  std::vector<CollectedUpload> newest_;
  std::optional<Caller> newest_caller_;  // the newest header met on the way back that parses
};

}  // namespace

void ReadWwivLog(LineSource& lines, CollectedUploads& uploads) {
  WwivReader reader;
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
