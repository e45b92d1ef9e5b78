/*
 * Checks the character and word reads that run on a TextReader, first with fixed inputs and then
 * against a plain model on random text. A test wraps its bytes in a MemorySource and reads through
 * a TextReader, whose dropping of CRs and stopping at Ctrl-Z show in the expected results. Reads
 * return 1 for success and -1 at the end, so loops run while they get 1. Small chunks and buffers
 * make words straddle refills, which must not change what is found.
 */
#include "text/formatted_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(FormattedRead, WhiteSpaceIsNineToThirteenAndBlank) {
  // All 256 byte values are tried, so bytes from 128 up are also held to be outside white space.
  for (int c = 0; c < 256; ++c) {
    const bool expected = c == 32 || (c >= 9 && c <= 13);
    EXPECT_EQ(IsWhiteSpace(c), expected) << "byte " << c;
  }
}

TEST(FormattedRead, CharTakesAnyCharacterAndStoresNothingAtTheEnd) {
  MemorySource source(" \n\r\tx");
  TextReader in(source);
  std::string got;
  char c = '?';
  while (ReadChar(in, c) == 1) got += c;
  // The CR is gone, while the blank, LF and tab arrive as ordinary characters.
  EXPECT_EQ(got, " \n\tx");
  // The loop left 'x' here; a fresh mark shows whether the failing read writes to it.
  c = '?';
  EXPECT_EQ(ReadChar(in, c), -1);
  EXPECT_EQ(c, '?');
}

// Reads words one after the other with the given width and field capacity.
std::vector<std::string> Words(std::string_view bytes, std::size_t width, std::size_t capacity) {
  MemorySource source(bytes, 3);
  TextReader in(source, 2);
  std::vector<std::string> words;
  for (;;) {
    // No caller may pass a capacity above 64, the size of this array.
    char field[64];
    // With no NUL left over from an earlier word, a read that forgot to end its text would show as
    // trailing '#'.
    std::fill(std::begin(field), std::end(field), '#');
    if (ReadWord(in, field, capacity, width) != 1) break;
    words.emplace_back(field);
  }
  return words;
}

TEST(FormattedRead, WordsSkipWhiteSpaceAndStopAtTheWidth) {
  struct Case {
    std::string input;
    std::size_t width;
    std::size_t capacity;
    std::vector<std::string> expected;
  };
  // Width limits what a read consumes, capacity what it stores. With width 9 and capacity 4,
  // "abcdefghijk" gives "abc": nine characters are taken, three fit beside the NUL, and the next
  // read starts at "jk". Without a width, capacity 5 keeps "long" and the rest of "longword" is
  // lost.
  const std::vector<Case> cases = {
      {"", 0, 64, {}},
      {" \t\r\n\v\f ", 0, 64, {}},
      {"one two\nthree", 0, 64, {"one", "two", "three"}},
      {"  lead\t\ttrail  ", 0, 64, {"lead", "trail"}},
      {"a\r\nb", 0, 64, {"a", "b"}},
      {"abcdefghijklmnopqrst", 9, 64, {"abcdefghi", "jklmnopqr", "st"}},
      {"abcdefghi jk", 9, 64, {"abcdefghi", "jk"}},
      {"ab\x1a"
       "cd",
       0,
       64,
       {"ab"}},
      {"\xe9t\xe9 caf\x82", 0, 64, {"\xe9t\xe9", "caf\x82"}},
      {"longword short", 0, 5, {"long", "shor"}},
      {"abcdefghijk", 9, 4, {"abc", "jk"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.input, c.width, c.capacity), c.expected)
        << "'" << c.input << "' width " << c.width << " capacity " << c.capacity;
  }
}

TEST(FormattedRead, WordPutsBackTheWhiteSpaceThatEndsIt) {
  MemorySource source("word\nx");
  TextReader in(source);
  char field[16];
  std::size_t taken = 0;
  ASSERT_EQ(ReadWord(in, field, sizeof field, 0, &taken), 1);
  // The count leaves out the newline, which the next ReadChar still gets.
  EXPECT_EQ(taken, 4u);
  char c = 0;
  ASSERT_EQ(ReadChar(in, c), 1);
  EXPECT_EQ(c, '\n');
}

TEST(FormattedRead, DiscardedWordHasNoLengthLimitAndCountsWhatItTook) {
  const std::string log = std::string(1000, 'w') + " next";
  MemorySource source(log);
  TextReader in(source);
  std::size_t taken = 0;
  ASSERT_EQ(ReadWord(in, nullptr, 0, 0, &taken), 1);
  EXPECT_EQ(taken, 1000u);
  char field[8];
  // Getting "next" proves that the discarded word was consumed to its end, with nothing of it left
  // over.
  ASSERT_EQ(ReadWord(in, field, sizeof field), 1);
  EXPECT_STREQ(field, "next");
}

TEST(FormattedRead, WordAtTheEndStoresNothing) {
  MemorySource source("   ");
  TextReader in(source);
  char field[4] = "old";
  EXPECT_EQ(ReadWord(in, field, sizeof field), -1);
  EXPECT_STREQ(field, "old");
}

}  // namespace
}  // namespace skerrow

namespace skerrow {
namespace {

// The words of `text` the plain way, as a word read must find them: CRs dropped, a Ctrl-Z the
// end, white space between words, a word cut after `width` characters.
std::vector<std::string> ModelWords(const std::string& text, std::size_t width) {
  // CRs go before the text is split, so "x\ry" is the single word "xy".
  std::string stream;
  for (const char c : text) {
    if (c == '\x1a') break;
    if (c != '\r') stream += c;
  }
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < stream.size() && IsWhiteSpace(static_cast<unsigned char>(stream[at]))) ++at;
    if (at == stream.size()) return words;
    std::string word;
    // A word cut by the width leaves its rest for the next round: "123456789word" at width 9
    // becomes "123456789" and "word".
    while (at < stream.size() && !IsWhiteSpace(static_cast<unsigned char>(stream[at])) &&
           (width == 0 || word.size() < width)) {
      word += stream[at++];
    }
    words.push_back(word);
  }
}

TEST(FormattedRead, WordReadsFindTheWordsOfAnyTextInReadsOfAnySize) {
  const std::string pieces[] = {"a",    "word", " ",         "  ",   "\t",
                                "\r",   "\r\n", "\n",        "\x1a", std::string(1, '\0'),
                                "\x01", "\xff", "123456789", "x\ry"};
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(437);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 14)(random);
    for (int i = 0; i < count; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    // Buffers run from 1 to 40 bytes; as 40 and 3 share no factor, each size meets both widths
    // within 120 rounds.
    const std::size_t buffer = 1 + static_cast<std::size_t>(round % 40);
    const std::size_t width = round % 3 == 0 ? 9 : 0;
    MemorySource source(text, 5);
    TextReader in(source, buffer);
    // Each word as its length and what of it the field holds: its first 15 characters.
    std::vector<std::string> read;
    std::vector<std::string> expected;
    char field[16];
    std::size_t taken = 0;
    while (ReadWord(in, field, sizeof field, width, &taken) == 1) {
      // Building the string from a length keeps NULs inside a word in the comparison. The count
      // may exceed the field, hence the minimum: 18 digits without a width are recorded as "18:"
      // and the first 15.
      read.push_back(std::to_string(taken) + ":" +
                     std::string(field, std::min<std::size_t>(taken, sizeof field - 1)));
    }
    for (const std::string& word : ModelWords(text, width)) {
      expected.push_back(std::to_string(word.size()) + ":" + word.substr(0, sizeof field - 1));
    }
    EXPECT_EQ(read, expected) << "round " << round << " '" << text << "' buffer " << buffer
                              << " width " << width;
  }
}

}  // namespace
}  // namespace skerrow
