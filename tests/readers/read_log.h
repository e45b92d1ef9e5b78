// Runs a reader of another package's log on bytes in memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "readers/collected_uploads.h"
#include "readers/line_source.h"
#include "text/byte_stream.h"

namespace skerrow::testing {

/// The uploads `read` finds in `log`, read `chunk` bytes at a time: "file|uploader|date" each.
template <typename Read>
std::vector<std::string> FoundOf(std::string_view log, Read read, std::size_t chunk,
                                 LineSkipping skipping) {
  MemorySource source(log, chunk);
  LineSource lines(source, skipping);
  CollectedUploads uploads;
  read(lines, uploads);
  std::vector<std::string> found;
  for (const CollectedUpload& upload : uploads.uploads()) {
    found.push_back(upload.file + "|" + upload.uploader + "|" + upload.date);
  }
  return found;
}

/// As FoundOf(), and the same when the reader is handed every line: the lines its marks pass
/// over are lines it would not act on.
template <typename Read>
std::vector<std::string> Found(std::string_view log, Read read, std::size_t chunk = 7) {
  std::vector<std::string> found = FoundOf(log, read, chunk, LineSkipping::kPassOver);
  EXPECT_EQ(found, FoundOf(log, read, chunk, LineSkipping::kNone));
  EXPECT_EQ(found, FoundOf(log, read, std::size_t{1} << 20, LineSkipping::kPassOver));
  return found;
}

}  // namespace skerrow::testing
