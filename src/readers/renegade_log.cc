#include "readers/renegade_log.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "readers/log_dates.h"
#include "readers/log_words.h"
#include "readers/newest_first.h"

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
// with the first letter of one, or with a time stamp, and it holds that line's first word.
// Any other line is passed over before its codes are taken out.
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
    case '[':
      return holds("ploaded");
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

namespace {

// What the reader knows of the current call: its logon line, dated only when an upload needs
// it, and its uploader.
class Call {
 public:
  const std::string& uploader() const { return uploader_; }
  void set_uploader(std::string uploader) { uploader_ = std::move(uploader); }

  // A new call: no uploader yet.
  void SetLogon(std::string_view raw) {
    logon_.assign(raw);
    logon_read_ = false;
    uploader_.clear();
  }

  // The date of the call's start, MM/DD/YY, or empty where its logon line has none.
  const std::string& date() {
    if (!logon_read_) {
      date_ = DateOfLogon(logon_, stripper_);
      logon_read_ = true;
    }
    return date_;
  }

  static std::string DateOfLogon(std::string_view raw, ColourStripper& stripper) {
    const std::optional<LogDate> call = LogonDate(Trimmed(stripper.Strip(raw)));
    return call ? BulletinDate(*call) : std::string();
  }

 private:
  std::string logon_;
  bool logon_read_ = true;
  std::string date_;
  std::string uploader_;
  ColourStripper stripper_;  // its own: an upload's file stays in the reader's
};

// An upload found on the way back, before the call lines it needs were met.
struct PendingUpload {
  std::string file;
  std::optional<std::string> uploader;
};

// Reads each fill back from its end: an upload takes the newest caller line older than it in
// its call and the date of its call's logon, as they are met; one whose call began in a fill
// before takes what was known then.
class RenegadeReader {
 public:
  // Codes never stand inside "ploaded", "Logon" or "Call": every upload line holds the first
  // pair, every logon and caller line one of the others.
  static constexpr LinePair kMarks[] = {{'p', 'l', 'l'}, {'L', 'o', 'o'}, {'C', 'a', 'a'}};

  // A call's lines are read only for the uploads found in it, and for what the fill's last
  // call is.
  std::span<const LinePair> Marks() const {
    return pending_.empty() && newest_logon_ ? std::span(kMarks).first(1) : std::span(kMarks);
  }

  void Back(std::string_view raw) {
    if (!MayMatter(raw)) return;
    if (raw[TextStart(raw)] == kCall[0]) {
      const bool needed = (!newest_logon_ && !newest_caller_) ||
                          std::any_of(pending_.begin(), pending_.end(),
                                      [](const PendingUpload& upload) { return !upload.uploader; });
      if (!needed) return;
      std::optional<std::string> caller = Uploader(raw);
      if (!caller) return;
      for (PendingUpload& upload : pending_) {
        if (!upload.uploader) upload.uploader = *caller;
      }
      if (!newest_logon_ && !newest_caller_) newest_caller_ = std::move(caller);
    } else if (IsLogon(raw)) {
      const std::string date = Call::DateOfLogon(raw, stripper_);
      for (PendingUpload& upload : pending_) Resolve(upload, upload.uploader, date);
      pending_.clear();
      if (!newest_logon_) newest_logon_ = std::string(raw);
    } else if (const std::optional<std::string_view> file = FileOf(raw)) {
      pending_.push_back({std::string(*file), std::nullopt});
    }
  }

  bool Enough() const { return newest_logon_ && newest_.size() >= CollectedUploads::kKept; }

  void EndBack(CollectedUploads& uploads) {
    // The uploads whose logon came in a fill before: what the call was then.
    if (!Enough()) {
      for (PendingUpload& upload : pending_) {
        Resolve(upload, upload.uploader ? upload.uploader : call_.uploader(), call_.date());
      }
    }
    pending_.clear();
    if (newest_logon_) {
      call_.SetLogon(*newest_logon_);
      if (newest_caller_) call_.set_uploader(std::move(*newest_caller_));
    } else if (newest_caller_) {
      call_.set_uploader(std::move(*newest_caller_));
    }
    newest_logon_.reset();
    newest_caller_.reset();
    KeepOldestFirst(newest_, uploads);
  }

  void Forward(std::string_view raw, CollectedUploads& uploads) {
    if (!MayMatter(raw)) return;
    if (raw[TextStart(raw)] == kCall[0]) {
      if (std::optional<std::string> caller = Uploader(raw)) call_.set_uploader(std::move(*caller));
      return;
    }
    if (IsLogon(raw)) {
      call_.SetLogon(raw);
      return;
    }
    const std::optional<std::string_view> file = FileOf(raw);
    if (!file || call_.uploader().empty()) return;
    if (const std::string& date = call_.date(); !date.empty()) {
      uploads.Keep(*file, call_.uploader(), date);
    }
  }

 private:
  void Resolve(const PendingUpload& upload, const std::optional<std::string>& uploader,
               const std::string& date) {
    if (uploader && !uploader->empty() && !date.empty()) {
      newest_.push_back({upload.file, *uploader, date});
    }
  }

  bool IsLogon(std::string_view raw) {
    return stripper_.Strip(raw.substr(TextStart(raw)), kLogon.size()) == kLogon;
  }

  // The file of an upload line, a view that holds until the next line is stripped.
  std::optional<std::string_view> FileOf(std::string_view raw) {
    const std::string_view event = EventText(stripper_.Strip(raw));
    std::optional<std::string_view> file = QuotedFile(event, kUploaded, " on ");
    if (!file) file = QuotedFile(event, kBatchUploaded, " to ");
    return file;
  }

  // The uploader of a "Call # N | User: NAME | ..." line.
  std::optional<std::string> Uploader(std::string_view raw) {
    const std::string_view text = Trimmed(stripper_.Strip(raw));
    const std::size_t user = text.find(kUser);
    if (!text.starts_with(kCall) || user == std::string_view::npos) return std::nullopt;
    const std::size_t start = user + kUser.size();
    const std::size_t end = text.find(" | ", start);
    return std::string(
        Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
  }

  Call call_;
  ColourStripper stripper_;
  std::vector<PendingUpload> pending_;  // newest first
  std::vector<CollectedUpload> newest_;
  // The newest logon line met on the way back, and the newest caller line before any logon.
  std::optional<std::string> newest_logon_;
  std::optional<std::string> newest_caller_;
};

}  // namespace

void ReadRenegadeLog(LineSource& lines, CollectedUploads& uploads) {
  RenegadeReader reader;
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
