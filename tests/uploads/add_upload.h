// Handing an upload to a list the way the scanner does, from test texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "uploads/upload_list.h"

namespace skerrow {

/// Hands `sink` an upload with these texts, put into fields of the list's sizes and cut to them
/// as the scanner cuts them.
inline void AddUpload(UploadSink& sink, std::string_view file, std::string_view uploader,
                      std::string_view date, std::uint64_t number) {
  FileNameField file_field = {};
  UploaderField uploader_field = {};
  DateField date_field = {};
  file.copy(file_field, sizeof file_field - 1);
  uploader.copy(uploader_field, sizeof uploader_field - 1);
  date.copy(date_field, sizeof date_field - 1);
  sink.AddUpload(file_field, uploader_field, date_field, number);
}

}  // namespace skerrow
