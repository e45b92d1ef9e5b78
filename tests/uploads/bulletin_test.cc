/*
 * Pins the whole bulletin in the codes format byte for byte: title, rule, fifteen rows and closing
 * lines. The expected text is put together from the constants below, whose sizes are checked on
 * their own, and compared with what BuildBulletin and WriteBulletin make of a list that was filled
 * and then organized. The last test looks at the built rows and the number of laid out lines
 * instead of the bytes.
 */
#include "uploads/bulletin.h"

#include <gtest/gtest.h>

#include <string>

#include "add_upload.h"
#include "uploads/bulletin_format.h"
#include "uploads/bulletin_layout.h"

namespace skerrow {
namespace {

const std::string kTitleStart = "@MOREOFF@@X0D" + std::string(22, ' ');
const std::string kSeparator =
    "@X04-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"
    "\r\n\r\r\n";
const std::string kPlaceholderRow =
    "    @X0E------------      @X0CU/Led by: @X0F ------- @X0Con @X0F--/--/--.\r\n\r";
// An empty line, then the closing character; both end in a plain CR LF, without the extra CR of
// the rows.
const std::string kClosing = "\r\n\xf0\r\n";

std::string Codes(const char* name, const UploadList& list) {
  return WriteBulletin(BuildBulletin(name, list), BulletinFormat::kCodes);
}

TEST(WriteBulletin, FixedLinesHaveTheirExactBytes) {
  // 4 bytes of colour code, 79 of rule, CR LF CR, and the CR LF of the empty line below.
  EXPECT_EQ(kSeparator.size(), 88u);
  EXPECT_EQ(kPlaceholderRow.size(), 76u);
  // 9 bytes of page code, 4 of colour, 22 blanks, 17 of text and 3 of line end; the name's length
  // comes on top, as in the 55 + 30 further down.
  EXPECT_EQ((kTitleStart + " last 15 Uploads!\r\n\r").size(), 55u);
}

TEST(WriteBulletin, EmptyListGivesFifteenPlaceholderRows) {
  const UploadList list;
  std::string expected = kTitleStart + "The Driftwood Node last 15 Uploads!\r\n\r" + kSeparator;
  for (int i = 0; i < 15; ++i) expected += kPlaceholderRow;
  expected += kClosing;
  EXPECT_EQ(Codes("The Driftwood Node", list), expected);
}

TEST(WriteBulletin, RowsRunFromPlaceFourteenDownAndKeepTheirColumns) {
  UploadList list;
  AddUpload(list, "GAME.ZIP    ", "Ada Brightwater ", "12/21/26", 0);
  AddUpload(list, "NODELIST.ARC", "Bo Flint ", "12/22/26", 1);
  list.Organize();

  const std::string bulletin = Codes("The Node", list);
  std::string expected = kTitleStart + "The Node last 15 Uploads!\r\n\r" + kSeparator +
                         "    @X0EGAME.ZIP          @X0CU/Led by: @X0FAda Brightwater "
                         "@X0Con @X0F12/21/26.\r\n\r"
                         "    @X0ENODELIST.ARC      @X0CU/Led by: @X0FBo Flint "
                         "@X0Con @X0F12/22/26.\r\n\r";
  // Two uploads leave 13 of the 15 rows to placeholders.
  for (int i = 0; i < 13; ++i) expected += kPlaceholderRow;
  expected += kClosing;
  EXPECT_EQ(bulletin, expected);

  // Every row's "@X0CU/Led by:" begins 26 bytes after its first leading blank.
  for (std::size_t row = bulletin.find("    @X0E"); row != std::string::npos;
       row = bulletin.find("    @X0E", row + 1)) {
    // 26 is 4 blanks, the 4 byte colour code, 12 for the name and 6 blanks.
    EXPECT_EQ(bulletin.compare(row + 26, 13, "@X0CU/Led by:"), 0) << "row at byte " << row;
  }
}

TEST(WriteBulletin, TheSysopsNameKeepsItsCodesAndACallersTextNever) {
  UploadList list;
  AddUpload(list, "@X41RED.ZIP ", "Bo @X0B Flint ", "12/22/26", 0);
  list.Organize();
  const std::string bulletin = Codes("@X0A Node\x01", list);
  EXPECT_TRUE(bulletin.starts_with(kTitleStart + "@X0A Node\x01 last 15 Uploads!")) << bulletin;
  // Each '@' that could start a code becomes one '?', so the text keeps its length and the columns
  // stay in place.
  EXPECT_NE(bulletin.find("@X0E?X41RED.ZIP       @X0CU/Led by: @X0FBo ?X0B Flint @X0Con"),
            std::string::npos)
      << bulletin;
}

TEST(WriteBulletin, ThirtyCharacterNameIsWrittenWhole) {
  const std::string name(30, 'N');
  const UploadList list;
  const std::string bulletin = Codes(name.c_str(), list);
  EXPECT_EQ(bulletin.substr(0, 55 + 30), kTitleStart + name + " last 15 Uploads!\r\n\r");
}

TEST(BuildBulletin, MarksTheRowsThatHoldAnUpload) {
  // 16 is one more than the bulletin has rows: there are still 15, all of them holding an upload.
  for (const std::size_t uploads : {0u, 3u, 15u, 16u}) {
    UploadList list;
    for (std::size_t i = 0; i < uploads; ++i) AddUpload(list, "F.ZIP", "U ", "12/01/26", i);
    list.Organize();
    const Bulletin bulletin = BuildBulletin("BBS", list);
    ASSERT_EQ(bulletin.rows.size(), 15u);
    // Title, rule and empty line, the 15 rows, then an empty line and the closing one.
    ASSERT_EQ(LayOut(bulletin).size(), 3u + 15u + 2u);
    for (std::size_t row = 0; row < 15; ++row) {
      EXPECT_EQ(bulletin.rows[row].holds_upload, row < uploads)
          << uploads << " uploads, row " << row;
    }
  }
}

}  // namespace
}  // namespace skerrow
