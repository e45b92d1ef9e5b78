#include "uploads/bulletin_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(PreviewBulletin, ShowsColoursAsOnTheScreenAndEveryByteAsItsGlyph) {
  const std::vector<BulletinLine> lines = {
      {{{{0x0F}, PieceSource::kProgram, "White"}, {{0x0F}, PieceSource::kBbsName, "@X0A\x01"}},
       true},
      {{{{0x1E}, PieceSource::kUploader, "@X41\x1b"}, {{0xA4}, PieceSource::kProgram, "\xf0"}}},
      {{{{0x07}, PieceSource::kFileName, "two\nrows"}}},
  };
  // The sysop's "@X0A" is the colour it sets; a caller's is text, and a LF breaks no row.
  EXPECT_EQ(PreviewLines(lines, false), "White?\n?X41?\xe2\x89\xa1\ntwo?rows\n");
  EXPECT_EQ(PreviewLines(lines, true),
            "\x1b[0;97mWhite\x1b[0;92m?\n\x1b[0;93;44m?X41?\x1b[0;31;42;5m\xe2\x89\xa1\n"
            "\x1b[0mtwo?rows\n\x1b[0m");
}

}  // namespace
}  // namespace skerrow
