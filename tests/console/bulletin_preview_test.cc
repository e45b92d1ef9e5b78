/*
 * Feeds raw bulletin bytes to the preview and compares what it gives with and without colours. The
 * cases cover whole codes, broken ones, line ends and control bytes.
 */
#include "console/bulletin_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(PreviewBulletin, ShowsColourCodesAsColoursAndEveryOtherByteAsItsGlyph) {
  struct Case {
    std::string bytes;
    std::string plain;
    std::string coloured;  // without the reset at the end
  };
  // "@Xa4" has background 10, shown as colour 2 (42) with blink (5), and foreground 4 (31). A code
  // with a missing or wrong digit stays as text.
  const std::vector<Case> cases = {
      {"@X0FWhite", "White", "\x1b[0;97mWhite"},
      {"@x0f", "@x0f", "@x0f"},
      {"@XG0", "@XG0", "@XG0"},
      {"@X0", "@X0", "@X0"},
      {"@@X0Eyellow", "@yellow", "@\x1b[0;93myellow"},
      {"@X1e@Xa4", "", "\x1b[0;93;44m\x1b[0;31;42;5m"},
      {"@X07grey", "grey", "\x1b[0mgrey"},
      {"@MOREOFF@title", "title", "title"},
      {"@MORE@", "@MORE@", "@MORE@"},
      {"@MOREOFF", "@MOREOFF", "@MOREOFF"},
      {"by: @X0FBo @X0B Flint @X0Con", "by: Bo  Flint on",
       "by: \x1b[0;97mBo \x1b[0;96m Flint \x1b[0;91mon"},
      {"one\r\n\rtwo\r\n", "one\ntwo\n", "one\ntwo\n"},
      {"\xf0\x01\t\x1b\x07", "\xe2\x89\xa1\xe2\x98\xba\xe2\x97\x8b\xe2\x86\x90\xe2\x80\xa2",
       "\xe2\x89\xa1\xe2\x98\xba\xe2\x97\x8b\xe2\x86\x90\xe2\x80\xa2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewBulletin(c.bytes, false), c.plain) << c.bytes;
    // The reset ends every coloured preview, even one whose bytes hold no colour code.
    EXPECT_EQ(PreviewBulletin(c.bytes, true), c.coloured + "\x1b[0m") << c.bytes;
  }
}

}  // namespace
}  // namespace skerrow
