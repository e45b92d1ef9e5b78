#include "readers/renegade_log.h"

#include <algorithm>
#include <optional>

#include "readers/log_dates.h"
#include "readers/log_words.h"
#include "readers/pending_lines.h"

namespace skerrow {
namespace {

constexpr std::string_view kLogon = "* Logon Node ";
constexpr std::string_view kCall = "Call # ";
constexpr std::string_view kUser = "| User: ";
constexpr std::string_view kUploaded = "Uploaded: \"";
constexpr std::string_view kBatchUploaded = "Batch uploaded: \"";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the colour code at `at` of `line`, as StripColor() takes them out: '^' and a
// digit, '|' and two digits, Ctrl-S and the byte after it; 0 where none starts there.
std::size_t CodeLength(std::string_view line, std::size_t at) {
  const char c = line[at];
  const char next = at + 1 < line.size() ? line[at + 1] : '\0';
  if (c == '^' && IsDigit(next)) return 2;
  if (c == '|' && IsDigit(next) && at + 2 < line.size() && IsDigit(line[at + 2])) return 3;
  return c == '\x13' ? std::min<std::size_t>(2, line.size() - at) : 0;
}

// Where the text of `line` starts, past its indent and codes, as Strip() and Trimmed() leave it.
std::size_t TextStart(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    if (const std::size_t code = CodeLength(line, at)) {
      at += code;
    } else if (line[at] == ' ' || line[at] == '\t') {
      ++at;
    } else {
      break;
    }
  }
  return at;
}

// True when `line` may be a logon, a caller or an upload: past its indent and codes it starts
// with the first letter of one, or with a time stamp, and it holds that line's first word
// (codes never stand inside these words). Any other line is passed over before its codes are
// taken out.
bool MayMatter(std::string_view line) {
  const auto holds = [line](std::string_view word) {
    return line.find(word) != std::string_view::npos;
  };
  const std::size_t start = TextStart(line);
  switch (start < line.size() ? line[start] : '\0') {
    case '*':
      return holds("Logon");
    case 'C':
      return holds("Call");
    case 'U':
    case 'B':
      return holds("ploaded");
    case '[':
      return true;
    default:
      return false;
  }
}

// The date of a logon line's "[ 7:04 PM Wed Dec 30 2026 ]".
std::optional<LogDate> LogonDate(std::string_view line) {
  const std::size_t open = line.find("[ ");
  const std::size_t close = line.find(" ]", open);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
  const Words words(line.substr(open + 2, close - open - 2));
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

std::string_view ColourStripper::Strip(std::string_view line, std::size_t most) {
  if (room_.size() < line.size()) room_.resize(line.size());
  char* const first = room_.data();
  char* const last = first + std::min(most, line.size());
  char* out = first;
  for (std::size_t at = 0; at < line.size() && out != last;) {
    // A byte at a time into the room, a code looked at only where one may start: the runs
    // between codes are short, too short for a copy of each.
    const char c = line[at];
    if (c == '^' || c == '|' || c == '\x13') {
      if (const std::size_t code = CodeLength(line, at)) {
        at += code;
        continue;
      }
    }
    *out++ = c;
    ++at;
  }
  return std::string_view(first, static_cast<std::size_t>(out - first));
}

void ReadRenegadeLog(LineSource& lines, CollectedUploads& uploads) {
  // The last logon line, and the caller lines since it, taken apart only when an upload needs
  // them: most calls upload nothing.
  std::string logon;
  bool logon_read = true;
  std::string date;
  std::string uploader;
  PendingLines callers;
  ColourStripper stripper;
  ColourStripper own_room;  // for the lines read late: the upload's name stays in the other's
  const auto take_caller = [&](std::string_view raw) {
    const std::string_view text = Trimmed(own_room.Strip(raw));
    const std::size_t user = text.find(kUser);
    if (!text.starts_with(kCall) || user == std::string_view::npos) return false;
    const std::size_t start = user + kUser.size();
    const std::size_t end = text.find(" | ", start);
    uploader.assign(Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
    return true;
  };
  for (std::string_view raw; lines.Next(raw);) {
    if (!MayMatter(raw)) continue;
    const std::size_t start = TextStart(raw);
    if (raw[start] == kCall[0]) {
      callers.Add(raw, take_caller);
      continue;
    }
    if (stripper.Strip(raw.substr(start), kLogon.size()) == kLogon) {
      logon.assign(raw);
      logon_read = false;
      uploader.clear();
      callers.Clear();
      continue;
    }
    const std::string_view line = stripper.Strip(raw);
    const std::string_view event = EventText(line);
    std::optional<std::string_view> file = QuotedFile(event, kUploaded, " on ");
    if (!file) file = QuotedFile(event, kBatchUploaded, " to ");
    if (!file) continue;
    callers.Resolve(take_caller);
    if (uploader.empty()) continue;
    if (!logon_read) {
      const std::optional<LogDate> call = LogonDate(Trimmed(own_room.Strip(logon)));
      date = call ? BulletinDate(*call) : std::string();
      logon_read = true;
    }
    if (!date.empty()) uploads.Keep(*file, uploader, date);
  }
}

}  // namespace skerrow
