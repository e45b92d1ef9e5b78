/*
 * Pins how EncodingOf sorts whole texts into code page 437, UTF-8 or UTF-16, and that
 * WithoutUtf8Mark strips the three mark bytes from the front of a text.
 */
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(EncodingOf, TellsTheEncodingsEditorsSaveIn) {
  struct Case {
    std::string text;
    TextEncoding encoding;
  };
  // A leading UTF-8 mark settles the answer even when a \xff follows. Without it, one malformed
  // sequence turns the whole text into code page 437, as in the row with a good \xc3\xa9 and then
  // a lone \xe9. Plain ASCII counts as code page 437.
  const std::vector<Case> cases = {
      {"", TextEncoding::kCp437},
      {"plain ASCII\r\n", TextEncoding::kCp437},
      {"\xef\xbb\xbf", TextEncoding::kUtf8},
      {"\xef\xbb\xbfno UTF-8 \xff after the mark", TextEncoding::kUtf8},
      {"Caf\xc3\xa9", TextEncoding::kUtf8},
      {"\xf0\x9f\x98\x80 and \xe2\x95\x94", TextEncoding::kUtf8},
      {"Caf\x82 BBS", TextEncoding::kCp437},            // code page 437
      {"Caf\xe9 BBS", TextEncoding::kCp437},            // code page 1252
      {"\xc3\xa9 then \xe9", TextEncoding::kCp437},     // UTF-8, then a byte that is not
      {"cut \xe2\x95", TextEncoding::kCp437},           // a sequence cut at the end
      {"\xc0\xaf overlong", TextEncoding::kCp437},      // an overlong '/'
      {"\xe0\x80\xaf overlong", TextEncoding::kCp437},  // the same in three bytes
      {"\xed\xa0\x80 surrogate", TextEncoding::kCp437},
      {"\xf4\x90\x80\x80 past U+10FFFF", TextEncoding::kCp437},
      {"\xff\xfeN\0a\0", TextEncoding::kUtf16},
      {"\xfe\xff\0N\0a", TextEncoding::kUtf16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingOf(c.text), c.encoding) << c.text;
  }
}

TEST(WithoutUtf8Mark, TakesOnlyTheMarkAway) {
  EXPECT_EQ(WithoutUtf8Mark("\xef\xbb\xbfname"), "name");
  EXPECT_EQ(WithoutUtf8Mark("name\xef\xbb\xbf"), "name\xef\xbb\xbf");
  // Two of the mark's three bytes are no mark, so they stay.
  EXPECT_EQ(WithoutUtf8Mark("\xef\xbbname"), "\xef\xbbname");
}

}  // namespace
}  // namespace skerrow
