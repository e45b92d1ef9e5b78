// What the bulletin's rows show of their uploads: texts of code page 437, in columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "uploads/bulletin.h"

namespace skerrow {

/// The texts one row shows, and the ones it came from.
struct RowTexts {
  std::string file;      // cut or padded to the name column
  std::string uploader;  // the uploader's field: the name and a blank after it
  std::string date;
};

/// The texts of the bulletin's `rows`, in their order. The callers log's rows are as its
/// fields hold them (a name column of 12, the uploader with its own blank). Other logs' texts
/// are first written in code page 437 (a UTF-8 one with '?' where it has no letter there), the
/// uploader given its blank, and every name padded to the name column: the longest name kept,
/// at most 79 - 32 - the longest uploader field (a row shows 32 columns besides the two), at
/// least 12. A longer name is cut with CutName(); the placeholder's 12 dashes are padded.
std::vector<RowTexts> RowsOf(const std::vector<BulletinRow>& rows);

/// `name` in `width` columns: its first characters, '~', and its extension (from its last dot,
/// at most 4 characters with the dot; none without a dot or with a longer one).
std::string CutName(std::string_view name, std::size_t width);

}  // namespace skerrow
