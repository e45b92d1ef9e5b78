// The bulletin (display) file that the BBS shows its callers.
#pragma once

#include "text/text_writer.h"
#include "uploads/upload_list.h"

namespace skerrow {

/// Writes the whole bulletin to `out`: the title line with `BBSname`, the separator line, one
/// row for each place of `list` from 14 down to 0, and the closing line. The BBS's display
/// codes are fixed text; nothing in the names is interpreted.
void WriteBulletin(const char* BBSname, const UploadList& list, TextWriter& out);

}  // namespace skerrow
