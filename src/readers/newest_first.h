// A log read a fill of the buffer at a time from the fill's last whole line back, newest first,
// only as far as the uploads a file keeps: the lines before them are never read.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Reads `lines` with `reader`, which has:
/// - `Marks()`: the pairs every line it acts on next holds (LinePair), which may change as it
///   goes: the lines of a call matter only once an upload of it is found;
/// - `Back(line)`: a line passed over, given newest first from the end of a fill;
/// - `Enough()`: true once the lines before those given cannot change what is kept;
/// - `EndBack(uploads)`: the way back is over: keeps what it found in `uploads`, oldest first;
/// - `Forward(line, uploads)`: a line handed out (the last whole one of a fill, one that a fill
///   cuts, or, handed every line, each in turn), read as it comes.
template <class Reader>
void ReadNewestFirst(LineSource& lines, Reader& reader, CollectedUploads& uploads) {
  for (std::string_view line; lines.NextAtEndOfFill(line);) {
    for (std::string_view passed;
         !reader.Enough() && lines.PreviousPassedOver(reader.Marks(), passed);) {
      reader.Back(passed);
    }
    reader.EndBack(uploads);
    reader.Forward(line, uploads);
  }
}

/// Keeps `newest`, found newest first, in `uploads` oldest first, and empties it.
inline void KeepOldestFirst(std::vector<CollectedUpload>& newest, CollectedUploads& uploads) {
  for (auto upload = newest.rbegin(); upload != newest.rend(); ++upload) {
    uploads.Keep(upload->file, upload->uploader, upload->date, upload->code, upload->order);
  }
  newest.clear();
}

}  // namespace skerrow
