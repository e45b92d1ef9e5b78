// The upload list: the last 15 good uploads of the callers log.
#pragma once

#include <array>
#include <cstdint>

#include "uploads/upload_record.h"

namespace skerrow {

/// One place of the upload list. Texts are NUL-terminated bytes in `code`.
struct fileNames {
  /// The placeholder entry: "------------", " ------- ", "--/--/--", not filled.
  fileNames();

  char FileName[fields::kFileNameLength + 1];
  char Uploader[fields::kUploaderLength + 1];
  char Date[fields::kDateLength + 1];
  TextCode code = TextCode::kCp437;
  /// The texts are as the callers log's grammar fills its short fields (the file name padded to
  /// 12, the uploader's name ending in a blank), or are the placeholder's.
  bool callers_fields = true;
  /// Raised once when an upload fills this place directly; only place 14's is ever read.
  std::int16_t Filled;
};

/// The 15 places of the list. While uploads come in, place 0 holds the oldest one kept;
/// after Organize() the bulletin reads the places from 14 down to 0.
class UploadList final : public UploadSink {
 public:
  static constexpr int kPlaces = 15;

  /// Fills place `number` while the list has room, and otherwise moves every entry one place
  /// towards place 0, dropping the oldest, and puts the upload in place 14.
  void AddUpload(const FileNameField& file, const UploaderField& uploader, const DateField& date,
                 std::uint64_t number) override;
  /// The same for an upload of another log: its texts are cut to the long widths, a UTF-8 one
  /// where a character ends.
  void Add(const Upload& upload, std::uint64_t number) override;

  /// Puts the list into bulletin order: when 15 or more uploads came in, leaves it as it is and
  /// returns true (the list is full: the run rings the bell twice); otherwise reverses the
  /// texts of the places and returns false.
  bool Organize();

  /// How many uploads the list holds: the good uploads handed to it, at most 15.
  int Kept() const;

  const fileNames& operator[](int place) const {
    return entries_[(oldest_ + static_cast<std::size_t>(place)) % kPlaces];
  }

 private:
  fileNames& Place(std::size_t place) { return entries_[(oldest_ + place) % kPlaces]; }
  // The place upload `number` goes to.
  fileNames& PlaceFor(std::uint64_t number);

  // A ring: place 0 is entries_[oldest_], and the places follow it round.
  std::array<fileNames, kPlaces> entries_;
  std::size_t oldest_ = 0;
};

}  // namespace skerrow
