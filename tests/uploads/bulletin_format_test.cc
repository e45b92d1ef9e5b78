/*
 * Compares the bytes each bulletin format produces with exact expected strings. Some tests hand
 * WriteLines a few hand-made lines, to pin colour changes and line ends alone; the others fill an
 * UploadList, organize it, build a Bulletin from it and pass that to WriteBulletin or
 * PreviewBulletin. The same input goes to several formats, so the expectations show where they
 * differ: in how colours are spelled, what becomes of the sysop's codes and control bytes, and how
 * a line ends.
 */
#include "uploads/bulletin_format.h"

#include <gtest/gtest.h>

#include <string>

#include "add_upload.h"
#include "uploads/bulletin_preview.h"

namespace skerrow {
namespace {

TEST(WriteBulletin, EachColourIsSetInFullWhereItChanges) {
  struct Case {
    std::uint8_t attribute;
    std::string codes;
    std::string ansi;
    std::string pipe;
  };
  // 0x8F and 0xC3 have the blink bit set: it is the 5 in the ANSI spelling and has no pipe
  // spelling, so 0x8F gives |16|15 like 0x0F.
  const Case cases[] = {
      {0x0E, "@X0E", "\x1b[0;1;33;40m", "|16|14"}, {0x04, "@X04", "\x1b[0;31;40m", "|16|04"},
      {0x70, "@X70", "\x1b[0;30;47m", "|23|00"},   {0x8F, "@X8F", "\x1b[0;1;5;37;40m", "|16|15"},
      {0x1A, "@X1A", "\x1b[0;1;32;44m", "|17|10"}, {0xC3, "@XC3", "\x1b[0;5;36;41m", "|20|03"},
  };
  for (const Case& c : cases) {
    // Two pieces in the colour, an empty one in grey, one more in the colour.
    const TextStyle style{c.attribute};
    // The first two pieces share one code because the colour does not change between them. The
    // empty grey piece still writes its colour, so the last piece has to set its own again.
    const std::vector<BulletinLine> bulletin{{{{style, PieceSource::kProgram, "a"},
                                               {style, PieceSource::kProgram, "b"},
                                               {kOwnColours, PieceSource::kProgram, ""},
                                               {style, PieceSource::kProgram, "c"}}}};
    // The codes format leaves the last colour on, while ANSI and pipe go back to grey before the
    // final line end. The line's flag is left at its default, so no extra CR follows.
    EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kCodes),
              "@MOREOFF@" + c.codes + "ab@X07" + c.codes + "c\r\n");
    EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kAnsi),
              c.ansi + "ab\x1b[0;37;40m" + c.ansi + "c\x1b[0m\r\n");
    EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kPipe),
              c.pipe + "ab|16|07" + c.pipe + "c|16|07\r\n");
    EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kPlain), "abc\r\n");
  }
}

TEST(WriteBulletin, OnlyTheCodesFormatEndsALineAsADosConsoleDoes) {
  // The flag after the pieces asks for the console's line end, CR LF CR; the empty line in the
  // middle goes without it. The colour carries over from line to line, so "two" gets no code of
  // its own, and the closing reset comes once, on the last line.
  const std::vector<BulletinLine> bulletin{{{{kOwnColours, PieceSource::kProgram, "one"}}, true},
                                           {{}, false},
                                           {{{kOwnColours, PieceSource::kProgram, "two"}}, true}};
  EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kCodes), "@MOREOFF@@X07one\r\n\r\r\ntwo\r\n\r");
  EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kPlain), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kAnsi), "\x1b[0;37;40mone\r\n\r\ntwo\x1b[0m\r\n");
  EXPECT_EQ(WriteLines(bulletin, BulletinFormat::kPipe), "|16|07one\r\n\r\ntwo|16|07\r\n");
}

// The title line of the bulletin of an empty list for the BBS `name`, as `format` writes it, or
// as the preview shows it.
std::string TitleLine(const char* name, BulletinFormat format) {
  // In the codes formats the title ends in CR LF CR; cutting after the LF leaves the last CR out.
  // Without a LF, npos + 1 wraps to 0 and the result is empty, so a comparison fails instead of
  // matching.
  const std::string bytes = WriteBulletin(BuildBulletin(name, UploadList()), format);
  return bytes.substr(0, bytes.find('\n') + 1);
}
std::string PreviewTitle(const char* name, bool colours) {
  const std::string shown = PreviewBulletin(BuildBulletin(name, UploadList()), colours);
  return shown.substr(0, shown.find('\n') + 1);
}

TEST(WriteBulletin, TheSysopsColourCodesAreKeptOrShownAsTheColoursTheySet) {
  // The title starts after 22 blanks whatever the length of the name; it is not centred.
  const std::string blanks(22, ' ');
  // The codes formats keep the name as written; the rest of the title is in the colour its
  // last code leaves on, as the BBS shows it.
  const char* const name = "@X0CThe @X0BBBS";
  EXPECT_EQ(TitleLine(name, BulletinFormat::kCodes),
            "@MOREOFF@@X0D" + blanks + "@X0CThe @X0BBBS last 15 Uploads!\r\n");
  EXPECT_EQ(TitleLine(name, BulletinFormat::kPcboard),
            "@POFF@@X0D" + blanks + "@X0CThe @X0BBBS last 15 Uploads!\r\n");
  // The name's codes are turned into escape sequences here. A code takes exactly two hex digits,
  // so "@X0BBBS" is colour 0B and then "BBS", although the next B is a hex digit too. No reset
  // ends the line, since more lines follow.
  EXPECT_EQ(
      TitleLine(name, BulletinFormat::kAnsi),
      "\x1b[0;1;35;40m" + blanks + "\x1b[0;1;31;40mThe \x1b[0;1;36;40mBBS last 15 Uploads!\r\n");
  EXPECT_EQ(TitleLine(name, BulletinFormat::kPipe),
            "|16|13" + blanks + "|16|12The |16|11BBS last 15 Uploads!\r\n");
  EXPECT_EQ(TitleLine(name, BulletinFormat::kPlain), blanks + "The BBS last 15 Uploads!\r\n");
  EXPECT_EQ(PreviewTitle(name, true),
            "\x1b[0;95m" + blanks + "\x1b[0;91mThe \x1b[0;96mBBS last 15 Uploads!\n");
  EXPECT_EQ(PreviewTitle(name, false), blanks + "The BBS last 15 Uploads!\n");
  // JSON has no colours, so the name's codes are dropped from it.
  EXPECT_TRUE(WriteBulletin(BuildBulletin(name, UploadList()), BulletinFormat::kJson)
                  .starts_with("{\"bbs\": \"The BBS\","));

  // A control byte of the sysop's stays only in the codes formats.
  EXPECT_EQ(TitleLine("A\x01"
                      "B",
                      BulletinFormat::kCodes),
            "@MOREOFF@@X0D" + blanks +
                "A\x01"
                "B last 15 Uploads!\r\n");
  // The literal is split because a hex escape takes in every hex digit after it, and B is one:
  // "\x01B" would be a single escape.
  EXPECT_EQ(TitleLine("A\x01"
                      "B",
                      BulletinFormat::kPcboard),
            "@POFF@@X0D" + blanks +
                "A\x01"
                "B last 15 Uploads!\r\n");
  for (const BulletinFormat format :
       {BulletinFormat::kAnsi, BulletinFormat::kPipe, BulletinFormat::kPlain}) {
    EXPECT_NE(TitleLine("A\x01"
                        "B",
                        format)
                  .find("A?B last 15"),
              std::string::npos);
  }
  EXPECT_EQ(PreviewTitle("A\x01"
                         "B",
                         false),
            blanks + "A?B last 15 Uploads!\n");
  EXPECT_TRUE(WriteBulletin(BuildBulletin("A\x01"
                                          "B",
                                          UploadList()),
                            BulletinFormat::kJson)
                  .starts_with("{\"bbs\": \"A\\u0001B\","));
}

TEST(WriteBulletin, PcboardIsTheCodesFormatWithItsOwnPageCode) {
  UploadList list;
  AddUpload(list, "GAME.ZIP    ", "Ada Brightwater ", "12/21/26", 0);
  list.Organize();
  const Bulletin bulletin = BuildBulletin("@X0AThe Node", list);
  const std::string codes = WriteBulletin(bulletin, BulletinFormat::kCodes);
  ASSERT_TRUE(codes.starts_with("@MOREOFF@"));
  // "@MOREOFF@" is nine bytes long; what follows it must be the same in both formats.
  EXPECT_EQ(WriteBulletin(bulletin, BulletinFormat::kPcboard), "@POFF@" + codes.substr(9));
}

TEST(WriteBulletin, JsonHoldsTheUploadsAsStoredDecodedAndEscaped) {
  UploadList list;
  AddUpload(list, "GAME.ZIP    ", "Ada Brightwater ", "12/21/26", 0);
  // The '@' codes stay as they are, because JSON is data and not shown by a BBS. The quote, the
  // backslash, <, > and & are escaped, and so are the ESC and BEL in the date.
  AddUpload(list, "@CLS@.ZIP   ", "Jos\x82 \"Q\" <b>&\\ ", "\x1b[2J\a", 1);
  AddUpload(list, "TWO\nLINE.ZI", " lead ", "12/22/26", 2);
  list.Organize();
  // Trailing blanks are cut and leading ones kept, so " lead " becomes " lead". Code page 437 is
  // decoded to UTF-8: \x82 is \xc3\xa9 and \xf0 is \xe2\x89\xa1.
  EXPECT_EQ(WriteBulletin(BuildBulletin("Caf\x82 \x01\xf0 ", list), BulletinFormat::kJson),
            "{\"bbs\": \"Caf\xc3\xa9 \\u0001\xe2\x89\xa1\", \"uploads\": [\n"
            "  {\"file\": \"GAME.ZIP\", \"uploader\": \"Ada Brightwater\", \"date\": "
            "\"12/21/26\"},\n"
            "  {\"file\": \"@CLS@.ZIP\", \"uploader\": \"Jos\xc3\xa9 \\\"Q\\\" "
            "\\u003cb\\u003e\\u0026\\\\\", \"date\": \"\\u001b[2J\\u0007\"},\n"
            "  {\"file\": \"TWO\\nLINE.ZI\", \"uploader\": \" lead\", \"date\": \"12/22/26\"}\n"
            "]}\n");
  // An empty list gives an empty array: the placeholder rows belong to the display formats.
  EXPECT_EQ(WriteBulletin(BuildBulletin("BBS", UploadList()), BulletinFormat::kJson),
            "{\"bbs\": \"BBS\", \"uploads\": [\n]}\n");
}

}  // namespace
}  // namespace skerrow
