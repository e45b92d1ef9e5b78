#include "readers/synchronet_log.h"

#include <optional>
#include <string>
#include <string_view>

#include "readers/log_dates.h"
#include "readers/log_words.h"

namespace skerrow {
namespace {

constexpr std::string_view kUpload = "U+ uploaded ";
constexpr std::string_view kLogon = "++ (";
constexpr std::string_view kHeader = "@  ";
constexpr std::size_t kAliasColumns = 25;
// The upload lines hold the first pair; a call's header and logon lines start as the others.
constexpr LinePair kUploadMarks[] = {{'U', '+', '+'}};
constexpr LinePair kCallMarks[] = {{'\n', '@', '@'}, {'\n', '+', '+'}};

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

}  // namespace

namespace {

// What the reader knows of the current call: the date of the newest header that parses, and
// the alias of the newest logon line that does.
class Call {
 public:
  // Reads the lines that `lines` passed over, newest first, until a header and a logon line
  // have parsed.
  void TakeFromPassedOver(LineSource& lines) {
    bool dated = false;
    bool named = false;
    for (std::string_view line; !(dated && named) && lines.PreviousPassedOver(kCallMarks, line);) {
      if (!dated && line.starts_with(kHeader)) {
        dated = TakeHeader(line);
      } else if (!named && line.starts_with(kLogon)) {
        named = TakeLogon(line);
      }
    }
  }

  // Takes `line` in as the next line: true where it is a header or a logon line.
  bool Take(std::string_view line) {
    if (line.starts_with(kHeader)) {
      TakeHeader(line);
    } else if (line.starts_with(kLogon)) {
      TakeLogon(line);
    } else {
      return false;
    }
    return true;
  }

  const std::string& date() const { return date_; }
  const std::string& uploader() const { return uploader_; }

 private:
  bool TakeHeader(std::string_view line) {
    const std::optional<LogDate> call = HeaderDate(line);
    if (call) date_ = BulletinDate(*call);
    return call.has_value();
  }

  bool TakeLogon(std::string_view line) {
    std::optional<std::string> alias = LogonAlias(line);
    if (alias) uploader_ = std::move(*alias);
    return alias.has_value();
  }

  std::string date_;
  std::string uploader_;
};

}  // namespace

void ReadSynchronetLog(LineSource& lines, CollectedUploads& uploads) {
  // The header and logon lines are passed over and read only where an upload needs them: most
  // calls upload nothing.
  Call call;
  for (std::string_view line; lines.NextMarked(kUploadMarks, line);) {
    call.TakeFromPassedOver(lines);
    if (call.Take(line) || !line.starts_with(kUpload)) continue;
    const std::optional<std::string_view> name = UploadedName(line.substr(kUpload.size()));
    if (name && !call.uploader().empty() && !call.date().empty()) {
      uploads.Keep(*name, call.uploader(), call.date());
    }
  }
}

}  // namespace skerrow
