/*
 * Keeps the newest uploads of a log in a vector that grows to kKept places and then serves as a
 * ring, where a new upload overwrites the oldest. Taking one back first rotates the ring into
 * plain order, so that after the erase the vector can grow again at its end. Names that match no
 * upload are set aside, and HandOn passes an ordered list to a sink.
 */
#include "readers/collected_uploads.h"

#include <algorithm>
#include <cstring>

namespace skerrow {
namespace {

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  // Looks at no more than N - 1 characters, so a field without a terminating null still ends
  // inside its array.
  return std::string_view(field, strnlen(field, N - 1));
}

}  // namespace

void CollectedUploads::Keep(std::string_view file, std::string_view uploader, std::string_view date,
                            TextCode code, std::uint64_t order) {
  // While there is room `oldest_` is 0, so appending keeps the order.
  if (places_.size() < kKept) {
    places_.push_back({std::string(file), std::string(uploader), std::string(date), code, order});
    return;
  }
  CollectedUpload& place = places_[oldest_];
  place.file.assign(file);
  place.uploader.assign(uploader);
  place.date.assign(date);
  place.code = code;
  place.order = order;
  oldest_ = (oldest_ + 1) % kKept;
}

void CollectedUploads::Straighten() {
  std::rotate(places_.begin(), places_.begin() + static_cast<std::ptrdiff_t>(oldest_),
              places_.end());
  oldest_ = 0;
}

bool CollectedUploads::TakeBackLast(std::string_view file) {
  Straighten();
  for (auto upload = places_.rbegin(); upload != places_.rend(); ++upload) {
    if (upload->file == file) {
      // The base of a reverse iterator lies one past its element, so the base of the next one is
      // this upload itself.
      places_.erase(std::next(upload).base());
      return true;
    }
  }
  return false;
}

void CollectedUploads::TakeBack(std::string_view file) {
  // No more than the uploads a file keeps can be taken back from the one before.
  if (!TakeBackLast(file) && unmatched_.size() < kKept) unmatched_.emplace_back(file);
}

std::vector<CollectedUpload> CollectedUploads::uploads() const {
  // With `oldest_` at 2, places 2 to 63 come first, then 0 and 1.
  std::vector<CollectedUpload> ordered(places_.begin() + static_cast<std::ptrdiff_t>(oldest_),
                                       places_.end());
  ordered.insert(ordered.end(), places_.begin(),
                 places_.begin() + static_cast<std::ptrdiff_t>(oldest_));
  return ordered;
}

void CollectedUploads::AddUpload(const FileNameField& file, const UploaderField& uploader,
                                 const DateField& date, std::uint64_t) {
  Keep(FieldText(file), FieldText(uploader), FieldText(date));
}

void CollectedUploads::Add(const Upload& upload, std::uint64_t) {
  Keep(upload.file, upload.uploader, upload.date, upload.code);
}

std::uint64_t HandOn(const std::vector<CollectedUpload>& uploads, UploadSink& sink,
                     std::uint64_t first) {
  for (const CollectedUpload& upload : uploads) {
    sink.Add({upload.file, upload.uploader, upload.date, upload.code}, first++);
  }
  return first;
}

}  // namespace skerrow
