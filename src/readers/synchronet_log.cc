#include "readers/synchronet_log.h"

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

constexpr std::string_view kUpload = "U+ uploaded ";
constexpr std::string_view kLogon = "++ (";
constexpr std::string_view kHeader = "@  ";
constexpr std::size_t kAliasColumns = 25;

// The date of a call header: "@  07:04p  Wed Dec 30 2026            Node   1".
std::optional<LogDate> HeaderDate(std::string_view line) {
  const Words words(line.substr(kHeader.size()));
  if (words.size() < 5) return std::nullopt;
  const std::optional<int> month = MonthOfName(words[2]);
  const std::optional<int> day = Number(words[3]);
  const std::optional<int> year = Number(words[4]);
  if (!month || !day || !year) return std::nullopt;
  return Checked({*year, *month, *day});
}

// The alias of a logon line: "++ (0011)  Ada Brightwater            Logon 1202 - 1".
std::optional<std::string> LogonAlias(std::string_view line) {
  const std::size_t number_end = line.find(")  ", kLogon.size());
  if (number_end == std::string_view::npos || !Number(line.substr(4, number_end - 4))) {
    return std::nullopt;
  }
  const std::string_view alias = TrimmedRight(line.substr(number_end + 3, kAliasColumns));
  if (alias.empty()) return std::nullopt;
  return std::string(alias);
}

// The file name of an upload line's text after "U+ uploaded ": up to the first " (" that
// "N bytes) to " and a library follow.
std::optional<std::string_view> UploadedName(std::string_view text) {
  for (std::size_t open = text.find(" ("); open != std::string_view::npos;
       open = text.find(" (", open + 1)) {
    const std::size_t digits = open + 2;
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    constexpr std::string_view kBytesTo = " bytes) to ";
    if (end > digits && text.substr(end, kBytesTo.size()) == kBytesTo &&
        !TrimmedRight(text.substr(end + kBytesTo.size())).empty() && open > 0) {
      return text.substr(0, open);
    }
  }
  return std::nullopt;
}

// The date of a header that parses, MM/DD/YY.
std::optional<std::string> DateOfHeader(std::string_view line) {
  const std::optional<LogDate> call = HeaderDate(line);
  if (!call) return std::nullopt;
  return BulletinDate(*call);
}

// An upload found on the way back, before the header and logon lines it needs were met.
struct PendingUpload {
  std::string file;
  std::optional<std::string> date;
  std::optional<std::string> uploader;
};

// Reads each fill back from its end: an upload takes the date of the newest header that parses
// and the alias of the newest logon line that does, older than it; one whose lines stand in a
// fill before takes what was known then.
class SynchronetReader {
 public:
  // The upload lines hold the first pair; a call's header and logon lines start as the others.
  static constexpr LinePair kMarks[] = {{'U', '+', '+'}, {'\n', '@', '@'}, {'\n', '+', '+'}};

  // A call's lines are read only for the uploads found in it, and for what the fill's last
  // call is.
  std::span<const LinePair> Marks() const {
    return pending_.empty() && newest_date_ && newest_uploader_ ? std::span(kMarks).first(1)
                                                                : std::span(kMarks);
  }

  void Back(std::string_view line) {
    if (line.starts_with(kHeader)) {
      if (std::optional<std::string> date = DateOfHeader(line)) {
        for (PendingUpload& upload : pending_) {
          if (!upload.date) upload.date = *date;
        }
        if (!newest_date_) newest_date_ = std::move(date);
      }
    } else if (line.starts_with(kLogon)) {
      if (std::optional<std::string> alias = LogonAlias(line)) {
        for (PendingUpload& upload : pending_) {
          if (!upload.uploader) upload.uploader = *alias;
        }
        if (!newest_uploader_) newest_uploader_ = std::move(alias);
      }
    } else if (line.starts_with(kUpload)) {
      if (const std::optional<std::string_view> name = UploadedName(line.substr(kUpload.size()))) {
        pending_.push_back({std::string(*name), std::nullopt, std::nullopt});
      }
    }
    // The newest uploads have all that the older ones have: those known are the first ones.
    std::size_t known = 0;
    while (known < pending_.size() && pending_[known].date && pending_[known].uploader) {
      newest_.push_back({pending_[known].file, *pending_[known].uploader, *pending_[known].date});
      ++known;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(known));
  }

  bool Enough() const {
    return newest_date_ && newest_uploader_ && newest_.size() >= CollectedUploads::kKept;
  }

  void EndBack(CollectedUploads& uploads) {
    // The uploads whose header or logon came in a fill before: what the call was then.
    if (!Enough()) {
      for (PendingUpload& upload : pending_) {
        const std::string& date = upload.date ? *upload.date : date_;
        const std::string& uploader = upload.uploader ? *upload.uploader : uploader_;
        if (!date.empty() && !uploader.empty()) newest_.push_back({upload.file, uploader, date});
      }
    }
    pending_.clear();
    if (newest_date_) date_ = std::move(*newest_date_);
    if (newest_uploader_) uploader_ = std::move(*newest_uploader_);
    newest_date_.reset();
    newest_uploader_.reset();
    KeepOldestFirst(newest_, uploads);
  }

  void Forward(std::string_view line, CollectedUploads& uploads) {
    if (line.starts_with(kHeader)) {
      if (std::optional<std::string> date = DateOfHeader(line)) date_ = std::move(*date);
    } else if (line.starts_with(kLogon)) {
      if (std::optional<std::string> alias = LogonAlias(line)) uploader_ = std::move(*alias);
    } else if (line.starts_with(kUpload)) {
      const std::optional<std::string_view> name = UploadedName(line.substr(kUpload.size()));
      if (name && !uploader_.empty() && !date_.empty()) uploads.Keep(*name, uploader_, date_);
    }
  }

 private:
  // What was known of the call at the end of the lines read so far.
  std::string date_;
  std::string uploader_;
  std::vector<PendingUpload> pending_;  // newest first
  std::vector<CollectedUpload> newest_;
  // The newest header and logon line that parse, met on the way back.
  std::optional<std::string> newest_date_;
  std::optional<std::string> newest_uploader_;
};

}  // namespace

void ReadSynchronetLog(LineSource& lines, CollectedUploads& uploads) {
  SynchronetReader reader;
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
