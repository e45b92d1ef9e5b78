// Renegade's SysOp logs (SYSOP.LOG, SYSOPn.LOG) and its nodes' TEMPLOG.<node>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/collected_uploads.h"
#include "readers/line_source.h"

namespace skerrow {

/// Lines without Renegade's colour codes, as its StripColor() removes them: '^' and a digit,
/// '|' and two digits, Ctrl-S and the byte after it. Its room is kept from line to line.
class ColourStripper {
 public:
  /// `line` without its codes, its first `most` letters where that is given; it holds until
  /// the next call.
  std::string_view Strip(std::string_view line, std::size_t most = std::string_view::npos);

 private:
  std::vector<char> room_;
};

/// Finds the good uploads of a Renegade log, each line read without its colour codes: after
/// its indent and an optional "[hh:mm:ss AM] " time stamp, `Uploaded: "NAME" on AREA` or
/// `Batch uploaded: "NAME" to AREA.`; the uploader from the last "Call # N | User: NAME | ..."
/// line, the date from the last "* Logon Node N [ h:mm AM Www Mmm d yyyy ]" line (the call's
/// start). The sysop's `Uploaded "NAME" to AREA`, files already on disk, does not count.
void ReadRenegadeLog(LineSource& lines, CollectedUploads& uploads);

}  // namespace skerrow
