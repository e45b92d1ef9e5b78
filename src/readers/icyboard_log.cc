#include "readers/icyboard_log.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/log_dates.h"
#include "readers/newest_first.h"

namespace skerrow {
namespace {

constexpr std::string_view kUpload = "(U),";
constexpr std::size_t kStampLength = 18;  // ",MM-DD-YYYY,HH:MM,"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The date of the stamp ",MM-DD-YYYY,HH:MM," at `at` of `text`, if one stands there.
std::optional<LogDate> StampAt(std::string_view text, std::size_t at) {
  const std::string_view stamp = text.substr(at, kStampLength);
  if (stamp.size() != kStampLength) return std::nullopt;
  static constexpr std::string_view kShape = ",00-00-0000,00:00,";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == '0' ? !IsDigit(stamp[i]) : stamp[i] != kShape[i]) return std::nullopt;
  }
  // Every upload line is dated: its digits are taken as they stand, not looked at again.
  const auto two_digits = [stamp](std::size_t first) {
    return (stamp[first] - '0') * 10 + (stamp[first + 1] - '0');
  };
  return Checked({two_digits(7) * 100 + two_digits(9), two_digits(1), two_digits(4)});
}

// An upload line's uploader, date and file, as views of it.
struct UploadLine {
  std::string_view name;
  LogDate date;
  std::string_view file;
};

// The upload of `line`, where it is a whole one.
std::optional<UploadLine> UploadOf(std::string_view line) {
  if (!line.starts_with(kUpload)) return std::nullopt;
  const std::string_view text = line.substr(kUpload.size());
  // The last three fields: the protocol, then the errors and the cps, digits both.
  std::string_view head = text;
  for (int field = 0; field < 3; ++field) {
    const std::size_t comma = head.rfind(',');
    if (comma == std::string_view::npos || (field < 2 && !AllDigits(head.substr(comma + 1)))) {
      return std::nullopt;
    }
    head = head.substr(0, comma);
  }
  for (std::size_t at = head.find(','); at != std::string_view::npos; at = head.find(',', at + 1)) {
    const std::optional<LogDate> date = StampAt(head, at);
    if (!date) continue;
    const std::string_view name = head.substr(0, at);
    const std::string_view file = head.substr(std::min(head.size(), at + kStampLength));
    if (name.empty() || file.empty() || at + kStampLength > head.size()) return std::nullopt;
    return UploadLine{name, *date, file};
  }
  return std::nullopt;
}

// Reads the uploads back from the end of each fill (all lines stand alone).
class IcyBoardReader {
 public:
  static constexpr LinePair kMarks[] = {{'(', 'U', 'U'}};
  std::span<const LinePair> Marks() const { return kMarks; }

  void Back(std::string_view line) {
    if (const std::optional<UploadLine> upload = UploadOf(line)) newest_.push_back(Kept(*upload));
  }
  bool Enough() const { return newest_.size() >= CollectedUploads::kKept; }
  void EndBack(CollectedUploads& uploads) { KeepOldestFirst(newest_, uploads); }
  void Forward(std::string_view line, CollectedUploads& uploads) {
    Back(line);
    EndBack(uploads);
  }

 private:
  static CollectedUpload Kept(const UploadLine& upload) {
    return {std::string(upload.file), std::string(upload.name), BulletinDate(upload.date),
            TextCode::kUtf8};
  }

  std::vector<CollectedUpload> newest_;
};

}  // namespace

void ReadIcyBoardLog(LineSource& lines, CollectedUploads& uploads) {
  IcyBoardReader reader;
  ReadNewestFirst(lines, reader, uploads);
}

}  // namespace skerrow
