/*
 * Turns bulletin rows into fixed-width texts in two passes. The first converts the texts to code
 * page 437 and measures the longest name and uploader; the second cuts or pads the names. The
 * passes can't be merged, since one long uploader in the last row can still narrow the name column
 * of all rows.
 */
#include "uploads/row_texts.h"

#include <algorithm>

#include "text/cp437.h"

namespace skerrow {
namespace {

constexpr std::size_t kRowWidth = 79;
constexpr std::size_t kColumnsBesideTheTexts = 32;  // 4 + 6 + "U/Led by: " + "on " + 8 + "."
constexpr std::size_t kShortestNameColumn = fields::kCallersFileNameLength;
constexpr std::size_t kLongestExtension = 4;

std::string Cp437(const std::string& text, TextCode code) {
  return code == TextCode::kUtf8 ? Utf8AsCp437(text) : text;
}

}  // namespace

std::string CutName(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  const std::size_t dot = name.rfind('.');
  const std::string_view extension =
      dot == std::string_view::npos || name.size() - dot > kLongestExtension ? std::string_view()
                                                                             : name.substr(dot);
  // The '~' and the extension are paid for first: "LONGFILENAME.ZIP" in 12 columns keeps 12 - 4 -
  // 1 = 7 characters and becomes "LONGFIL~.ZIP". The test keeps the unsigned subtraction from
  // wrapping.
  const std::size_t kept = width > extension.size() + 1 ? width - extension.size() - 1 : 0;
  return std::string(name.substr(0, kept)) + "~" + std::string(extension);
}

std::vector<RowTexts> RowsOf(const std::vector<BulletinRow>& bulletin_rows) {
  std::vector<RowTexts> rows;
  std::size_t longest_name = 0;
  std::size_t longest_uploader = 0;
  for (const BulletinRow& entry : bulletin_rows) {
    RowTexts& row = rows.emplace_back();
    row.file = Cp437(entry.file, entry.code);
    row.uploader = Cp437(entry.uploader, entry.code);
    row.date = Cp437(entry.date, entry.code);
    if (!entry.callers_fields) row.uploader += ' ';
    longest_name = std::max(longest_name, row.file.size());
    longest_uploader = std::max(longest_uploader, row.uploader.size());
  }
  // The inner minimum stops the unsigned subtraction at 0. With 47 columns to share, a 20-byte
  // uploader field leaves 27; one of 64 leaves 0, and the name column falls back to 12.
  const std::size_t room = kRowWidth - kColumnsBesideTheTexts -
                           std::min(longest_uploader, kRowWidth - kColumnsBesideTheTexts);
  const std::size_t column = std::max(kShortestNameColumn, std::min(longest_name, room));
  for (RowTexts& row : rows) {
    row.file = CutName(row.file, column);
    row.file.resize(column, ' ');
  }
  return rows;
}

}  // namespace skerrow
