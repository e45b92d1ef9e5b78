#include "readers/wwiv_log.h"

#include <optional>
#include <string>
#include <string_view>

#include "readers/log_dates.h"
#include "readers/log_words.h"

namespace skerrow {
namespace {

constexpr std::string_view kUploadStart = "   + ";
constexpr std::string_view kUploadedOn = " uploaded on ";
// The upload lines hold the first pair; only a call header starts with a digit.
constexpr LinePair kUploadMarks[] = {{' ', '+', '+'}};
constexpr LinePair kHeaderMarks[] = {{'\n', '0', '9'}};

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

}  // namespace

void ReadWwivLog(LineSource& lines, CollectedUploads& uploads) {
  // The caller of the newest call header that parses; the headers are passed over and read
  // only where an upload needs them, newest first.
  std::optional<Caller> caller;
  const auto take = [&caller](std::string_view line) {
    std::optional<Caller> header = CallHeader(line);
    if (header) caller = std::move(header);
    return header.has_value();
  };
  for (std::string_view line; lines.NextMarked(kUploadMarks, line);) {
    for (std::string_view header; lines.PreviousPassedOver(kHeaderMarks, header);) {
      if (take(header)) break;
    }
    if (line.starts_with(kUploadStart)) {
      const std::optional<std::string_view> file = UploadedFile(line.substr(kUploadStart.size()));
      if (file && caller) uploads.Keep(*file, caller->name, caller->date);
    } else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
      take(line);
    }
  }
}

}  // namespace skerrow
