// The bytes of a bulletin, built independently of the writer, for end-to-end checks.
#pragma once

#include <string>
#include <vector>

namespace skerrow::testing {

/// One upload row: file name (filled to 12 with blanks), uploader (with its trailing blank)
/// and date.
struct Row {
  std::string file;
  std::string uploader;
  std::string date;
};

/// The whole bulletin for `name` with `rows` first and placeholder rows after them, 15 in all.
inline std::string ExpectedBulletin(const std::string& name, const std::vector<Row>& rows) {
  std::string bytes = "@MOREOFF@@X0D" + std::string(22, ' ') + name + " last 15 Uploads!\r\n\r";
  bytes += "@X04";
  for (int i = 0; i < 79; ++i) bytes += (i % 2 == 0) ? '-' : '=';
  bytes += "\r\n\r\r\n";
  for (std::size_t i = 0; i < 15; ++i) {
    const Row row = i < rows.size() ? rows[i] : Row{"------------", " ------- ", "--/--/--"};
    std::string file = row.file;
    file.resize(12, ' ');
    bytes += "    @X0E" + file + "      @X0CU/Led by: @X0F" + row.uploader + "@X0Con @X0F" +
             row.date + ".\r\n\r";
  }
  bytes += "\r\n\xf0\r\n";
  return bytes;
}

}  // namespace skerrow::testing
