// The bulletin (display) file that the BBS shows its callers, as the run builds it once: the
// BBS name and the rows of the upload list, with no display's detail in it. The layout gives
// it lines and colours (bulletin_layout.h); the formats write it (bulletin_format.h).
#pragma once

#include <string>
#include <vector>

#include "uploads/upload_list.h"

namespace skerrow {

/// One row of the bulletin: an upload of the list or a placeholder row, with its texts as the
/// list holds them.
struct BulletinRow {
  bool holds_upload = false;
  std::string file;
  std::string uploader;
  std::string date;
  TextCode code = TextCode::kCp437;
  /// The texts are the callers log's short fields (the uploader ending in its own blank) or
  /// the placeholder's.
  bool callers_fields = true;
};

/// The BBS name as the sysop wrote it ("@X" codes and all), and the 15 rows from the top:
/// places 14 down to 0 of the list.
struct Bulletin {
  std::string bbs_name;
  std::vector<BulletinRow> rows;
};

/// The bulletin of `list` (after Organize) for the BBS `BBSname`.
Bulletin BuildBulletin(const char* BBSname, const UploadList& list);

}  // namespace skerrow
