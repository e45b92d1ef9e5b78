/*
 * Runs sample BBS names through both sysop colour functions and checks that they agree: the pieces
 * a name splits into, flattened to one string by Shown, and the colour left in force after it.
 */
#include "uploads/sysop_colours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

// The pieces as "attribute:text" words, for a readable comparison.
std::string Shown(const std::vector<BulletinPiece>& pieces) {
  std::string shown;
  for (const BulletinPiece& piece : pieces) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // High digit first, so 0x0D gives "0D:"; the closing bar makes a wrongly split or merged piece
    // visible.
    shown += std::string{kHex[piece.style.attribute >> 4], kHex[piece.style.attribute & 15], ':'} +
             piece.text + "|";
  }
  return shown;
}

TEST(SysopColours, CodesSetSaveAndRestoreTheColourAndAnythingElseIsText) {
  struct Case {
    std::string name;
    std::string pieces;  // from light magenta (0D) on
    // Checked separately because a trailing code such as "Tail@X0A" yields no piece, yet changes
    // the colour to 0A.
    std::uint8_t after;
  };
  // The X must be upper case, the digits need not be. In "A@X00@X0CB@XFFC", 00 saves 0D, 0C
  // colours B, and FF brings 0D back for C.
  const Case cases[] = {
      {"The BBS", "0D:The BBS|", 0x0D},
      {"@X0CThe @X0BBBS", "0C:The |0B:BBS|", 0x0B},
      {"@x0cA@X0c@X1eB", "0D:@x0cA|1E:B|", 0x1E},
      {"@X8FBlink", "8F:Blink|", 0x8F},
      {"A@X00@X0CB@XFFC", "0D:A|0C:B|0D:C|", 0x0D},
      {"Tail@X0A", "0D:Tail|", 0x0A},
      {"@X0 @XG1 @X", "0D:@X0 @XG1 @X|", 0x0D},
      {"@@X0Ehi @ X", "0D:@|0E:hi @ X|", 0x0E},
      {"", "", 0x0D},
  };
  for (const Case& c : cases) {
    const BulletinPiece name{{0x0D}, PieceSource::kBbsName, c.name};
    EXPECT_EQ(Shown(ColouredBySysopCodes(name)), c.pieces) << c.name;
    EXPECT_EQ(ColourAfterSysopCodes(c.name, TextStyle{0x0D}).attribute, c.after) << c.name;
  }
}

}  // namespace
}  // namespace skerrow
