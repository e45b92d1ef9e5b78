#include "readers/synchronet_log.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/log_dates.h"
#include "readers/log_words.h"

namespace skerrow {
namespace {

constexpr std::string_view kUpload = "U+ uploaded ";
constexpr std::string_view kLogon = "++ (";
constexpr std::string_view kHeader = "@  ";
constexpr std::size_t kAliasColumns = 25;

// The date of a call header: "@  07:04p  Wed Dec 30 2026            Node   1".
std::optional<LogDate> HeaderDate(std::string_view line) {
  const std::vector<std::string_view> words = Words(line.substr(kHeader.size()));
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

void ReadSynchronetLog(LineSource& lines, CollectedUploads& uploads) {
  std::string uploader;
  std::string date;
  for (std::string_view line; lines.Next(line);) {
    const std::string_view text = line;
    if (text.starts_with(kHeader)) {
      if (const std::optional<LogDate> header = HeaderDate(text)) date = BulletinDate(*header);
    } else if (text.starts_with(kLogon)) {
      if (std::optional<std::string> alias = LogonAlias(text)) uploader = std::move(*alias);
    } else if (text.starts_with(kUpload)) {
      const std::optional<std::string_view> name = UploadedName(text.substr(kUpload.size()));
      if (name && !uploader.empty() && !date.empty()) {
        uploads.Keep(*name, uploader, date);
      }
    }
  }
}

}  // namespace skerrow
