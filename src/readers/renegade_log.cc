#include "readers/renegade_log.h"

#include <optional>
#include <vector>

#include "readers/log_dates.h"
#include "readers/log_words.h"

namespace skerrow {
namespace {

constexpr std::string_view kLogon = "* Logon Node ";
constexpr std::string_view kUser = "| User: ";
constexpr std::string_view kUploaded = "Uploaded: \"";
constexpr std::string_view kBatchUploaded = "Batch uploaded: \"";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The date of a logon line's "[ 7:04 PM Wed Dec 30 2026 ]".
std::optional<LogDate> LogonDate(std::string_view line) {
  const std::size_t open = line.find("[ ");
  const std::size_t close = line.find(" ]", open);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> words = Words(line.substr(open + 2, close - open - 2));
  if (words.size() != 6) return std::nullopt;
  const std::optional<int> month = MonthOfName(words[3]);
  const std::optional<int> day = Number(words[4]);
  const std::optional<int> year = Number(words[5]);
  if (!month || !day || !year) return std::nullopt;
  return Checked({*year, *month, *day});
}

// The text of a line after its indent and its time stamp, "[07:10:00 PM] ", where it has one.
std::string_view EventText(std::string_view line) {
  constexpr std::size_t kStampLength = 13;  // "[07:10:00 PM]"
  const std::string_view text = Trimmed(line);
  if (text.size() > kStampLength && text[0] == '[' && text[kStampLength - 1] == ']' &&
      text[kStampLength] == ' ' && text[kStampLength - 2] == 'M') {
    return text.substr(kStampLength + 1);
  }
  return text;
}

// The quoted file of `text` after `start`, followed by `between` and a non-empty area.
std::optional<std::string_view> QuotedFile(std::string_view text, std::string_view start,
                                           std::string_view between) {
  if (!text.starts_with(start)) return std::nullopt;
  const std::string_view rest = text.substr(start.size());
  const std::size_t close = rest.find('"');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  const std::string_view after = rest.substr(close + 1);
  if (!after.starts_with(between) || Trimmed(after.substr(between.size())).empty()) {
    return std::nullopt;
  }
  return rest.substr(0, close);
}

}  // namespace

std::string WithoutRenegadeColours(std::string_view line) {
  std::string text;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (c == '^' && IsDigit(next)) {
      ++at;
    } else if (c == '|' && IsDigit(next) && at + 2 < line.size() && IsDigit(line[at + 2])) {
      at += 2;
    } else if (c == '\x13') {
      ++at;
    } else {
      text += c;
    }
  }
  return text;
}

void ReadRenegadeLog(LineSource& lines, CollectedUploads& uploads) {
  std::string uploader;
  std::string date;
  for (std::string_view raw; lines.Next(raw);) {
    // Colour codes never stand inside these words: a line without one of them is passed over
    // before its codes are taken out.
    if (raw.find("ploaded") == std::string_view::npos &&
        raw.find("Logon Node") == std::string_view::npos &&
        raw.find("User: ") == std::string_view::npos) {
      continue;
    }
    const std::string line = WithoutRenegadeColours(raw);
    const std::string_view text = Trimmed(line);
    if (text.starts_with(kLogon)) {
      const std::optional<LogDate> logon = LogonDate(text);
      date = logon ? BulletinDate(*logon) : std::string();
      uploader.clear();
    } else if (text.starts_with("Call # ") && text.find(kUser) != std::string_view::npos) {
      const std::size_t start = text.find(kUser) + kUser.size();
      const std::size_t end = text.find(" | ", start);
      uploader = std::string(
          Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
    } else {
      const std::string_view event = EventText(line);
      std::optional<std::string_view> file = QuotedFile(event, kUploaded, " on ");
      if (!file) file = QuotedFile(event, kBatchUploaded, " to ");
      if (file && !uploader.empty() && !date.empty()) {
        uploads.Keep(*file, uploader, date);
      }
    }
  }
}

}  // namespace skerrow
