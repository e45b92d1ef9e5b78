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

void ReadSynchronetLog(LineSource& lines, CollectedUploads& uploads) {
  // The last header and logon lines, taken apart only when an upload needs them: most calls
  // upload nothing.
  std::string header;
  std::string logon;
  std::string uploader;
  std::string date;
  bool header_read = true;
  bool logon_read = true;
  for (std::string_view line; lines.Next(line);) {
    if (line.starts_with(kHeader)) {
      header.assign(line);
      header_read = false;
    } else if (line.starts_with(kLogon)) {
      logon.assign(line);
      logon_read = false;
    } else if (line.starts_with(kUpload)) {
      const std::optional<std::string_view> name = UploadedName(line.substr(kUpload.size()));
      if (!name) continue;
      if (!header_read) {
        if (const std::optional<LogDate> call = HeaderDate(header)) date = BulletinDate(*call);
        header_read = true;
      }
      if (!logon_read) {
        if (std::optional<std::string> alias = LogonAlias(logon)) uploader = std::move(*alias);
        logon_read = true;
      }
      if (!uploader.empty() && !date.empty()) uploads.Keep(*name, uploader, date);
    }
  }
}

}  // namespace skerrow
