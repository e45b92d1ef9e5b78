#include "uploads/upload_list.h"

#include <cstddef>
#include <cstring>

namespace skerrow {
namespace {

// Copies the text `from` into `field`, cut to what the field holds with its NUL.
template <std::size_t N>
void CopyText(char (&field)[N], const char* from) {
  const std::size_t n = strnlen(from, N - 1);
  std::memcpy(field, from, n);
  field[n] = '\0';
}

// Copies a whole field, in one go of a fixed size; its text ends at its last byte at most.
template <std::size_t N>
void CopyField(char (&field)[N], const char (&from)[N]) {
  std::memcpy(field, from, N - 1);
  field[N - 1] = '\0';
}

void CopyTexts(fileNames& to, const fileNames& from) {
  CopyField(to.FileName, from.FileName);
  CopyField(to.Uploader, from.Uploader);
  CopyField(to.Date, from.Date);
}

}  // namespace

fileNames::fileNames() : Filled(0) {
  CopyText(FileName, "------------");
  CopyText(Uploader, " ------- ");
  CopyText(Date, "--/--/--");
}

void UploadList::AddUpload(const FileNameField& file, const UploaderField& uploader,
                           const DateField& date, std::uint64_t number) {
  fileNames* place = nullptr;
  if (number < kPlaces) {
    place = &Place(static_cast<std::size_t>(number));
    ++place->Filled;
  } else {
    // Every entry moves one place towards place 0 and the oldest drops out: the ring turns by
    // one, and the entry that was in place 0 becomes place 14 for the new upload. All places
    // are filled by now, so no fill mark changes.
    place = &entries_[oldest_];
    if (++oldest_ == kPlaces) oldest_ = 0;
  }
  CopyField(place->FileName, file);
  CopyField(place->Uploader, uploader);
  CopyField(place->Date, date);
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
