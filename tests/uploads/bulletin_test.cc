#include "uploads/bulletin.h"

#include <gtest/gtest.h>

#include <string>

#include "add_upload.h"

namespace skerrow {
namespace {

const std::string kTitleStart = "@MOREOFF@@X0D" + std::string(22, ' ');
const std::string kSeparator =
    "@X04-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"
    "\r\n\r\r\n";
const std::string kPlaceholderRow =
    "    @X0E------------      @X0CU/Led by: @X0F ------- @X0Con @X0F--/--/--.\r\n\r";
const std::string kClosing = "\r\n\xf0\r\n";

std::string Bulletin(const char* name, const UploadList& list) {
  StringSink sink;
  TextWriter out(sink);
  WriteBulletin(name, list, out);
  EXPECT_TRUE(out.Flush());
  return sink.bytes();
}

TEST(WriteBulletin, FixedLinesHaveTheirExactBytes) {
  EXPECT_EQ(kSeparator.size(), 88u);
  EXPECT_EQ(kPlaceholderRow.size(), 76u);
  EXPECT_EQ((kTitleStart + " last 15 Uploads!\r\n\r").size(), 55u);
}

TEST(WriteBulletin, EmptyListGivesFifteenPlaceholderRows) {
  const UploadList list;
  std::string expected = kTitleStart + "The Driftwood Node last 15 Uploads!\r\n\r" + kSeparator;
  for (int i = 0; i < 15; ++i) expected += kPlaceholderRow;
  expected += kClosing;
  EXPECT_EQ(Bulletin("The Driftwood Node", list), expected);
}

TEST(WriteBulletin, RowsRunFromPlaceFourteenDownAndKeepTheirColumns) {
  UploadList list;
  AddUpload(list, "GAME.ZIP    ", "Ada Brightwater ", "12/21/26", 0);
  AddUpload(list, "NODELIST.ARC", "Bo @X0B Flint ", "12/22/26", 1);
  list.Organize();

  const std::string bulletin = Bulletin("@X0A Name", list);
  std::string expected = kTitleStart + "@X0A Name last 15 Uploads!\r\n\r" + kSeparator +
                         "    @X0EGAME.ZIP          @X0CU/Led by: @X0FAda Brightwater "
                         "@X0Con @X0F12/21/26.\r\n\r"
                         "    @X0ENODELIST.ARC      @X0CU/Led by: @X0FBo @X0B Flint "
                         "@X0Con @X0F12/22/26.\r\n\r";
  for (int i = 0; i < 13; ++i) expected += kPlaceholderRow;
  expected += kClosing;
  EXPECT_EQ(bulletin, expected);

  // Every row's "@X0CU/Led by:" begins 26 bytes after its first leading blank.
  for (std::size_t row = bulletin.find("    @X0E"); row != std::string::npos;
       row = bulletin.find("    @X0E", row + 1)) {
    EXPECT_EQ(bulletin.compare(row + 26, 13, "@X0CU/Led by:"), 0) << "row at byte " << row;
  }
}

TEST(WriteBulletin, ThirtyCharacterNameIsWrittenWhole) {
  const std::string name(30, 'N');
  const UploadList list;
  const std::string bulletin = Bulletin(name.c_str(), list);
  EXPECT_EQ(bulletin.substr(0, 55 + 30), kTitleStart + name + " last 15 Uploads!\r\n\r");
}

}  // namespace
}  // namespace skerrow
