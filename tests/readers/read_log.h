// Runs a reader of another package's log on bytes in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/collected_uploads.h"
#include "readers/line_source.h"
#include "text/byte_stream.h"

namespace skerrow::testing {

/// The uploads `read` finds in `log`, read `chunk` bytes at a time: "file|uploader|date" each.
template <typename Read>
std::vector<std::string> Found(std::string_view log, Read read, std::size_t chunk = 7) {
  MemorySource source(log, chunk);
  LineSource lines(source);
  CollectedUploads uploads;
  read(lines, uploads);
  std::vector<std::string> found;
  for (const CollectedUpload& upload : uploads.uploads()) {
    found.push_back(upload.file + "|" + upload.uploader + "|" + upload.date);
  }
  return found;
}

}  // namespace skerrow::testing
