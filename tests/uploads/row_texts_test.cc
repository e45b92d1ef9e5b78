/*
 * Checks how names and uploaders are fitted to the columns of a row. CutName is tried alone with
 * given widths; RowsOf gets the rows of a built bulletin and chooses one name width for all of
 * them, from the names and uploaders they hold.
 */
#include "uploads/row_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "add_upload.h"

namespace skerrow {
namespace {

TEST(CutName, KeepsTheStartAndTheExtensionInTheColumn) {
  struct Case {
    std::string name;
    std::size_t width;
    std::string shown;
  };
  // A cut name is its start, a '~' and its extension, exactly as wide as the column: 16 + 1 + 4 is
  // 21 for the first. ".backup" is not kept, so that name is cut like one without an extension.
  const Case cases[] = {
      {"A Very Long File Name With Blanks.zip", 21, "A Very Long File~.zip"},
      {"SHORT.ZIP", 21, "SHORT.ZIP"},
      {"exactly-twelve", 14, "exactly-twelve"},
      {"no extension at all here", 12, "no extensio~"},
      {"archive.tar.gz.backup", 12, "archive.tar~"},
      {"name.gz", 5, "n~.gz"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutName(c.name, c.width), c.shown) << c.name;
}

// Adds whole strings with their encoding, while AddUpload cuts its texts to the fixed fields.
void AddLogged(UploadList& list, const std::string& file, const std::string& uploader,
               std::uint64_t number, TextCode code = TextCode::kCp437) {
  list.Add({file, uploader, "12/30/26", code}, number);
}

TEST(RowsOf, TheNameColumnIsAsWideAsTheNamesAndUploadersAllow) {
  UploadList list;
  AddLogged(list, "A Very Long File Name With Blanks.zip", "Twenty-five characters ab", 0);
  AddLogged(list, "GAME.ZIP", "Bo", 1);
  list.Organize();
  // The rows from the top: place 14 first.
  const auto rows = RowsOf(BuildBulletin("BBS", list).rows);
  // The uploader field is 26 wide with its blank: 79 - 32 - 26 leaves 21 for the names.
  EXPECT_EQ(rows[0].file, "A Very Long File~.zip");
  EXPECT_EQ(rows[0].uploader, "Twenty-five characters ab ");
  // 8 characters and 13 blanks fill the same 21 columns as the cut name above.
  EXPECT_EQ(rows[1].file, "GAME.ZIP" + std::string(13, ' '));
  EXPECT_EQ(rows[14].file, "------------" + std::string(9, ' ')) << "the placeholder, padded";
  EXPECT_EQ(rows[14].uploader, " ------- ");
  EXPECT_EQ(rows[14].date, "--/--/--");
}

TEST(RowsOf, NamesNeverNarrowerThanTwelveAndUtf8InCodePage437) {
  UploadList list;
  AddLogged(list, "\xc3\x86THER.ZIP", "J\xc3\xbcrgen \xe2\x98\x95", 0, TextCode::kUtf8);
  list.Organize();
  // The rows from the top: place 14 first.
  const auto rows = RowsOf(BuildBulletin("BBS", list).rows);
  // The width counts characters of code page 437: \xc3\x86 becomes the one byte \x92, so 9
  // characters get 3 blanks to reach 12.
  EXPECT_EQ(rows[0].file, "\x92THER.ZIP   ");
  // \xe2\x98\x95 has no place in code page 437 and turns into one '?'.
  EXPECT_EQ(rows[0].uploader, "J\x81rgen ? ");
}

TEST(RowsOf, TheCallersLogsRowsAreAsItsFieldsHoldThem) {
  UploadList list;
  AddUpload(list, "GAME.ZIP    ", "Ada Brightwater ", "12/21/26", 0);
  list.Organize();
  // The rows from the top: place 14 first.
  const auto rows = RowsOf(BuildBulletin("BBS", list).rows);
  EXPECT_EQ(rows[0].file, "GAME.ZIP    ");
  EXPECT_EQ(rows[0].uploader, "Ada Brightwater ");
  EXPECT_EQ(rows[14].file, "------------");
}

}  // namespace
}  // namespace skerrow
