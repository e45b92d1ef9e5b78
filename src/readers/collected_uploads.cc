#include "readers/collected_uploads.h"

#include <cstring>

namespace skerrow {
namespace {

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N - 1));
}

}  // namespace

void CollectedUploads::TakeBack(std::string_view file) {
  for (auto upload = uploads_.rbegin(); upload != uploads_.rend(); ++upload) {
    if (upload->file == file) {
      uploads_.erase(std::next(upload).base());
      return;
    }
  }
}

void CollectedUploads::AddUpload(const FileNameField& file, const UploaderField& uploader,
                                 const DateField& date, std::uint64_t) {
  Keep({FieldText(file), FieldText(uploader), FieldText(date)});
}

void CollectedUploads::Add(const Upload& upload, std::uint64_t) {
  Keep({std::string(upload.file), std::string(upload.uploader), std::string(upload.date),
        upload.code});
}

std::uint64_t HandOn(const std::vector<CollectedUpload>& uploads, UploadSink& sink,
                     std::uint64_t first) {
  for (const CollectedUpload& upload : uploads) {
    sink.Add({upload.file, upload.uploader, upload.date, upload.code}, first++);
  }
  return first;
}

}  // namespace skerrow
