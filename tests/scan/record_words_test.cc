#include "scan/record_words.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "every_family.h"
#include "scan/processor_family.h"
#include "text/byte_stream.h"

namespace skerrow {
namespace {

// The classification of the processor family in use.
struct CurrentFamily {
  static WordBytes ClassifyWordBytes(const char* at) { return skerrow::ClassifyWordBytes(at); }
};

// The words `Words` reads from `log` in a buffer of `buffer` bytes, up to the first it cannot
// read, each cut at 30 characters.
template <class Words>
std::vector<std::string> WordsOf(const std::string& log, std::size_t buffer) {
  MemorySource source(log);
  TextReader reader(source, buffer);
  reader.Fill();  // the first word too may then stand in the buffer
  const std::string_view bytes = reader.Buffered();
  WordRoom room;
  auto words = [&] {
    if constexpr (std::is_same_v<Words, ExactWords>) {
      return Words(reader);
    } else {
      return Words(bytes.data(), bytes.data() + bytes.size(), room);
    }
  }();
  std::vector<std::string> found;
  std::string_view word;
  while (words.Next(word)) found.emplace_back(word.substr(0, kViewedWordLength));
  return found;
}

// Words and white space around the places where the buffer is classified 64 bytes at a time:
// each case is read after 0 to 70 bytes of blanks, so that every byte of it meets the end of the
// bytes classified, and in buffers that end at several places in it. The words read straight
// from the buffer are the first of those the exact reads read, and all of them where the case
// is plain.
TEST_EVERY_FAMILY(RecordWords, TheBufferedWordsAreTheExactWords) {
  struct Case {
    std::string text;
    bool plain;  // read straight from the buffer to its last word, which ends at the buffer's end
  };
  const std::vector<Case> cases = {
      {"Ada Brightwater logged on 19:04:12 12/21/26\r\nnext", true},
      {"word \r\n\tnext", true},               // a CR LF in the white space between words
      {"word\r\r\nnext", true},                // CRs right after a word
      {"wo\rrd next", true},                   // a CR inside a word
      {"\rword next", true},                   // a CR before a word
      {"word\rnext end", true},                // a CR between two words that makes them one
      {std::string("wo\0rd next", 10), true},  // a NUL ends the word's text
      {"word\x1anext", false},                 // a Ctrl-Z ends the log
      {"one \x1a two", false},
      {std::string(63, 'a') + " b", true},
      {std::string(64, 'a') + " b", true},
      {std::string(200, 'a') + " b", true},
      {"l" + std::string(130, 'a') + " b", true},
      {std::string(65, 'a') + "\r\nb", false},
      {"\t\v\f\n  x", true},
      {"a\rb\rc\r\rd \r\ne\0f\rg next", true},                // pieces joined, and a NUL among them
      {std::string(60, 'x') + "\rmore next", false},          // the pieces run past the 64 bytes
      {"wo\rrd" + std::string(100, ' ') + "next end", true},  // and white space far after them
      // A NUL word or a Ctrl-Z in the white space that the classified bytes move over to a word.
      {"one " + std::string(1, '\0') + " " + std::string(60, 'x') + " two", true},
      {"one \x1a" + std::string(70, ' ') + "two end", false},
      {"one" + std::string(70, '\r') + "\ntwo end", true},  // CRs after a word, past 64 bytes
      {"\xE9t\xE9 \x80\xFF end", true},
  };
  for (const Case& c : cases) {
    for (std::size_t lead = 0; lead <= 70; ++lead) {
      const std::string log = std::string(lead, ' ') + c.text;
      const std::vector<std::string> exact = WordsOf<ExactWords>(log, 1 << 16);
      for (const std::size_t buffer : {std::size_t{1} << 16, log.size() - 1, log.size() - 3}) {
        const std::vector<std::string> buffered =
            WordsOf<BufferedWords<CurrentFamily>>(log, buffer);
        SCOPED_TRACE("lead " + std::to_string(lead) + ", buffer " + std::to_string(buffer) + ": " +
                     ::testing::PrintToString(c.text));
        ASSERT_LE(buffered.size(), exact.size());
        ASSERT_EQ(buffered,
                  std::vector<std::string>(
                      exact.begin(), exact.begin() + static_cast<std::ptrdiff_t>(buffered.size())));
        if (c.plain && buffer > log.size()) {
          ASSERT_EQ(buffered.size() + 1, exact.size());
        }
      }
    }
  }
}

TEST(RecordWords, ExactWordsPassOverToTheNextWordWithL) {
  const std::string log = "name words\r\n al\r la ll\r\nlogged on 12/21/26";
  MemorySource source(log, 5);
  TextReader reader(source, 8);
  reader.Fill();
  ExactWords words(reader);
  words.PassOverToNextWordWithL();
  std::string_view word;
  ASSERT_TRUE(words.Next(word));
  EXPECT_EQ(word, "la");  // "al" holds an 'l' inside, and a CR before "la" is dropped
}

}  // namespace
}  // namespace skerrow
