#include "uploads/upload_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace skerrow {
namespace {

// Copies the text `from` into `field`, cut to what the field holds with its NUL.
template <std::size_t N>
void CopyText(char (&field)[N], const char* from) {
  const std::size_t n = strnlen(from, N - 1);
  std::memcpy(field, from, n);
  field[n] = '\0';
}

// Copies a whole field of the callers log's, in one go of a fixed size, into a field at least
// as wide; its text ends at its last byte at most.
template <std::size_t N, std::size_t M>
void CopyField(char (&field)[N], const char (&from)[M]) {
  static_assert(N >= M);
  std::memcpy(field, from, M - 1);
  field[M - 1] = '\0';
}

// Copies `from` into `field`, cut to what the field holds with its NUL; a UTF-8 text where a
// character ends.
template <std::size_t N>
void CopyView(char (&field)[N], std::string_view from, TextCode code) {
  std::size_t n = std::min(from.size(), N - 1);
  const auto continuation = [&](std::size_t at) {
    return (static_cast<unsigned char>(from[at]) & 0xC0) == 0x80;
  };
  if (code == TextCode::kUtf8 && n < from.size()) {
    while (n > 0 && continuation(n)) --n;
  }
  std::memcpy(field, from.data(), n);
  field[n] = '\0';
}

void CopyTexts(fileNames& to, const fileNames& from) {
  std::memcpy(to.FileName, from.FileName, sizeof to.FileName);
  std::memcpy(to.Uploader, from.Uploader, sizeof to.Uploader);
  std::memcpy(to.Date, from.Date, sizeof to.Date);
  to.code = from.code;
  to.callers_fields = from.callers_fields;
}

}  // namespace

fileNames::fileNames() : Filled(0) {
  CopyText(FileName, "------------");
  CopyText(Uploader, " ------- ");
  CopyText(Date, "--/--/--");
}

fileNames& UploadList::PlaceFor(std::uint64_t number) {
  if (number < kPlaces) {
    fileNames& place = Place(static_cast<std::size_t>(number));
    ++place.Filled;
    return place;
  }
  // Every entry moves one place towards place 0 and the oldest drops out: the ring turns by
  // one, and the entry that was in place 0 becomes place 14 for the new upload. All places
  // are filled by now, so no fill mark changes.
  fileNames& place = entries_[oldest_];
  if (++oldest_ == kPlaces) oldest_ = 0;
  return place;
}

void UploadList::AddUpload(const FileNameField& file, const UploaderField& uploader,
                           const DateField& date, std::uint64_t number) {
  fileNames& place = PlaceFor(number);
  CopyField(place.FileName, file);
  CopyField(place.Uploader, uploader);
  CopyField(place.Date, date);
  place.code = TextCode::kCp437;
  place.callers_fields = true;
}

void UploadList::Add(const Upload& upload, std::uint64_t number) {
  fileNames& place = PlaceFor(number);
  CopyView(place.FileName, upload.file, upload.code);
  CopyView(place.Uploader, upload.uploader, upload.code);
  CopyView(place.Date, upload.date, upload.code);
  place.code = upload.code;
  place.callers_fields = false;
}

bool UploadList::Organize() {
  if (Place(kPlaces - 1).Filled == 1) return true;
  std::array<fileNames, kPlaces> buffer;
  for (std::size_t source = 0; source < kPlaces; ++source) {
    CopyTexts(buffer[kPlaces - 1 - source], Place(source));
  }
  for (std::size_t p = 0; p < kPlaces; ++p) CopyTexts(Place(p), buffer[p]);
  return false;
}

int UploadList::Kept() const {
  int kept = 0;
  for (const fileNames& entry : entries_) kept += entry.Filled != 0 ? 1 : 0;
  return kept;
}

}  // namespace skerrow
