#include "console/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace skerrow {
namespace {

TEST(SelectAttribute, MapsDosColoursToAnsiWithBlink) {
  struct Case {
    int attribute;
    std::string sgr;
  };
  const Case cases[] = {
      {7, "\x1b[0m"},        {0, "\x1b[0;30m"},  {1, "\x1b[0;34m"},       {4, "\x1b[0;31m"},
      {6, "\x1b[0;33m"},     {8, "\x1b[0;90m"},  {9, "\x1b[0;94m"},       {10, "\x1b[0;92m"},
      {12, "\x1b[0;91m"},    {13, "\x1b[0;95m"}, {14, "\x1b[0;93m"},      {15, "\x1b[0;97m"},
      {138, "\x1b[0;92;5m"}, {135, "\x1b[0;5m"}, {0x1f, "\x1b[0;97;44m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectAttribute(static_cast<std::uint8_t>(c.attribute)), c.sgr)
        << "attribute " << c.attribute;
  }
}

TEST(RenderChanges, FirstFrameClearsTheTerminalAndDrawsWhatIsNotBlank) {
  Screen screen;
  screen.Clear();
  screen.SetColor(15);
  screen.Write("Hi");
  EXPECT_EQ(RenderChanges(nullptr, screen), "\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;97mHi\x1b[1;3H");
}

TEST(RenderChanges, SendsOnlyChangedCellsAndTheCursor) {
  Screen before;
  before.Write("abc");
  Screen after = before;
  EXPECT_EQ(RenderChanges(&before, after), "");

  after.MoveTo(2, 1);
  EXPECT_EQ(RenderChanges(&before, after), "\x1b[1;2H");

  after.SetColor(138);
  after.Write("\xfe");
  EXPECT_EQ(RenderChanges(&before, after), "\x1b[1;2H\x1b[0;92;5m\xe2\x96\xa0\x1b[1;3H");

  Screen two_places = before;
  two_places.MoveTo(1, 5);
  two_places.Write("x");
  two_places.MoveTo(80, 24);
  two_places.Write("\t");
  EXPECT_EQ(RenderChanges(&before, two_places),
            "\x1b[5;1H\x1b[0mx\x1b[24;80H\xe2\x97\x8b\x1b[25;1H");
}

TEST(RenderChanges, AfterAScrollTheTerminalShowsTheModelsRows) {
  Screen before;
  before.MoveTo(1, 2);
  before.Write("row two");
  Screen after = before;
  after.MoveTo(1, 25);
  after.Write("\n");
  // Row 2 moved to row 1 and row 2 is blank again; the blank between the words stays as it is.
  EXPECT_EQ(RenderChanges(&before, after),
            "\x1b[1;1H\x1b[0mrow\x1b[1;5Htwo\x1b[2;1H   \x1b[2;5H   \x1b[25;1H");
}

TEST(GlyphAsUtf8, ShowsCodePage437) {
  struct Case {
    int code;
    std::string utf8;
  };
  const Case cases[] = {
      {0, " "},
      {1, "\xe2\x98\xba"},
      {9, "\xe2\x97\x8b"},
      {10, "\xe2\x97\x99"},
      {13, "\xe2\x99\xaa"},
      {27, "\xe2\x86\x90"},
      {'A', "A"},
      {127, "\xe2\x8c\x82"},
      {128, "\xc3\x87"},
      {196, "\xe2\x94\x80"},
      {240, "\xe2\x89\xa1"},
      {247, "\xe2\x89\x88"},
      {249, "\xe2\x88\x99"},
      {254, "\xe2\x96\xa0"},
      {255, "\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphAsUtf8(static_cast<std::uint8_t>(c.code)), c.utf8) << "code " << c.code;
  }
  for (int code = 1; code < 256; ++code) {
    const std::string_view glyph = GlyphAsUtf8(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(glyph.empty()) << code;
    EXPECT_EQ(glyph.find_first_of(std::string_view("\0\x1b\n\r\a\b\t", 7)), std::string::npos)
        << "code " << code << " must not reach the terminal as a control";
  }
}

}  // namespace
}  // namespace skerrow
