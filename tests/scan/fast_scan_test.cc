// The fast scan must find exactly what the token-by-token scan finds, on any log and however
// the log is cut into reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "every_family.h"
#include "reference_scan.h"
#include "scan/callers_log_scanner.h"
#include "scan/record_token_finder.h"
#include "scan/records.h"

namespace skerrow {
namespace {

class Recorder final : public UploadSink {
 public:
  void AddUpload(const FileNameField& file, const UploaderField& uploader, const DateField& date,
                 std::uint64_t number) override {
    found += std::to_string(number) + "|" + file + "|" + uploader + "|" + date + "\n";
  }
  std::string found;
};

using Scanner = void (*)(TextReader&, UploadSink&);

std::string Scan(Scanner scan, const std::string& log, std::size_t chunk, std::size_t buffer) {
  MemorySource source(log, chunk);
  TextReader reader(source, buffer);
  Recorder recorder;
  scan(reader, recorder);
  return recorder.found;
}

// A log made of the pieces that trip a scanner up, in random order.
std::string AwkwardLog(std::mt19937& random) {
  static const std::vector<std::string> kPieces = {
      "*",
      "**",
      "*** Caller:",
      "Uploaded",
      "Uploaded:",
      "Uploaded ",
      "UploadedX",
      "Uploade",
      "Up",
      "U",
      "UUploaded",
      "uploaded",
      "123456789*",
      "123456789Uploaded",
      "12345678*",
      "123456789012345678Uploaded:",
      "abcdefghi*jklmnopqr*",
      "Ada",
      "Lovelace",
      "logs",
      "logged on",
      "19:04:12",
      "12/21/26",
      "file:",
      ": ",
      ":",
      "b",
      "B",
      "bytes",
      "GAME.ZIP,",
      "A.B.",
      "README. ",
      "..",
      ". ",
      "NAME.EXT",
      "\t",
      "\xe9t\xe9",
      "\x80\xff",
      std::string(1, '\0'),
      "Up\rloaded",
      "*\r",
      "\r\n",
      "\n",
      " ",
      "  ",
      "\f",
      "\v",
      "x",
      "0123456789012345678901234",
  };
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string log;
  const int count = std::uniform_int_distribution<int>(0, 120)(random);
  for (int i = 0; i < count; ++i) {
    std::string p = kPieces[piece(random)];
    // CRs inside words and tokens, anywhere.
    if (percent(random) < 15)
      p.insert(std::uniform_int_distribution<std::size_t>(0, p.size())(random), "\r");
    log += p;
    if (percent(random) < 60) log += ' ';
    if (percent(random) < 10) log += "\r\n";
  }
  if (percent(random) < 5)
    log.insert(std::uniform_int_distribution<std::size_t>(0, log.size())(random), "\x1a");
  return log;
}

// What the rules, written out plainly, find in `log`, as Recorder writes it down.
std::string ScanByTheRules(const std::string& log) {
  MemorySource source(log, 7);
  TextReader reader(source, 5);
  std::string found;
  for (const auto& u : testing::ReferenceScan(reader).Run()) {
    found += std::to_string(u.number) + "|" + u.file + "|" + u.uploader + "|" + u.date + "\n";
  }
  return found;
}

// A log of caller records with long names and near misses of their end word, and tokens that
// look like upload records: the shapes that the scan passes over in bulk.
std::string LongRecordLog(std::mt19937& random) {
  static const std::vector<std::string> kPieces = {
      "*",
      "*** Caller:",
      "Ada",
      "Brightwater",
      "x",
      "l",
      "logged",
      "ll",
      "al",
      "\rl",
      "a\rl",
      "L",
      "on",
      "12/21/26",
      "Uploaded file: A.ZIP, 1",
      "Uploade",
      "Uploadex",
      "Up",
      "U",
      "Upload",
      "UUUU***UploadedUploaded",
      "Up\rloaded",
      "\x1a",
      "\r",
      "\r\n",
      " ",
      "  ",
      "\t",
      std::string(1, '\0'),
      "0123456789012345678901234567890123",
  };
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string log;
  const int count = std::uniform_int_distribution<int>(0, 400)(random);
  for (int i = 0; i < count; ++i) {
    const std::string& p = kPieces[piece(random)];
    // Ctrl-Z ends the log: rarely.
    if (p == "\x1a" && percent(random) < 90) continue;
    log += p;
    if (percent(random) < 70) log += ' ';
  }
  return log;
}

TEST_EVERY_FAMILY(FastScan, FindsWhatTheRulesFind) {
  std::mt19937 random(20261224);
  int with_uploads = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string log = round % 2 == 0 ? AwkwardLog(random) : LongRecordLog(random);
    const std::string expected = ScanByTheRules(log);
    if (!expected.empty()) ++with_uploads;
    const std::size_t buffer = 1 + static_cast<std::size_t>(round % 70);
    const std::size_t chunk = 1 + static_cast<std::size_t>(round % 11);
    ASSERT_EQ(Scan(ScanCallersLog, log, chunk, buffer), expected)
        << "round " << round << ", buffer " << buffer << ", log '" << log << "'";
    ASSERT_EQ(Scan(ScanCallersLog, log, 1 << 16, 1 << 16), expected) << "round " << round;
    ASSERT_EQ(Scan(ScanCallersLogTokenByToken, log, chunk, buffer), expected) << "round " << round;
  }
  EXPECT_GT(with_uploads, 800) << "the logs must exercise upload records";
}

TEST_EVERY_FAMILY(FastScan, FindsWhatTheTokenByTokenScanFinds) {
  std::mt19937 random(20261222);
  int with_uploads = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string log = AwkwardLog(random);
    const std::string expected = Scan(ScanCallersLogTokenByToken, log, 1 << 16, 1 << 16);
    if (!expected.empty()) ++with_uploads;
    const std::size_t buffer = 1 + static_cast<std::size_t>(round % 16);
    const std::size_t chunk = 1 + static_cast<std::size_t>(round % 7);
    ASSERT_EQ(Scan(ScanCallersLog, log, chunk, buffer), expected)
        << "round " << round << ", buffer " << buffer << ", log '" << log << "'";
    ASSERT_EQ(Scan(ScanCallersLog, log, 1 << 16, 1 << 16), expected) << "round " << round;
  }
  EXPECT_GT(with_uploads, 300) << "the logs must exercise upload records";
}

// Upload tokens with CRs among their bytes, and near misses of them, each right after an upload
// record and with room after it, so that it is looked at where it stands in the buffer.
TEST_EVERY_FAMILY(FastScan, FindsWhatTheRulesFindInTokensThatCrsSplit) {
  const std::vector<std::string> tokens = {
      "Up\rloaded file: A.ZIP,",
      "U\rp\rl\ro\ra\rd\re\rd\r file: B.ZIP,",
      "Uploaded\r\r file: C.ZIP,",
      "Uploaded\r\rs file: D.ZIP,",
      "Up\r\rloadeds\rfile: E.ZIP,",
      "Up lo\raded file: F.ZIP,",
      std::string("Up\0lo\raded file: G.ZIP,", 23),
      std::string("Uplo\raded\0 file: H.ZIP,", 23),
      "Up\rloade file: I.ZIP,",
      "Up\rloadex file: J.ZIP,",
      "Upxoa\rded file: N.ZIP,",
      "Uploa\rdeX file: O.ZIP,",
      "Up" + std::string(40, '\r') + "loaded file: K.ZIP,",
      "Uploaded" + std::string(40, '\r') + " file: L.ZIP,",
      "Upl\roade\x1a" "d file: M.ZIP,",
  };

  for (const std::string& token : tokens) {
    const std::string log =
        "*** Caller: Ada Lovelace logged on 19:04 12/21/26\r\nUploaded file: Z.ZIP \r\n" + token +
        std::string(100, ' ');
    const std::string expected = ScanByTheRules(log);
    EXPECT_EQ(Scan(ScanCallersLog, log, 1 << 16, 1 << 16), expected) << "'" << token << "'";
  }
}

// Logs long enough for many stretches and buffers, read in large buffers, so that searches
// go on with what was worked out for a buffer before.
TEST_EVERY_FAMILY(FastScan, FindsWhatTheTokenByTokenScanFindsInLongLogs) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 60; ++round) {
    std::string log;
    while (log.size() < 20000) log += AwkwardLog(random);
    const std::string expected = Scan(ScanCallersLogTokenByToken, log, 1 << 16, 1 << 16);
    for (const std::size_t buffer : {4096u, 5000u, 1u << 16}) {
      for (const std::size_t chunk : {777u, 1u << 16}) {
        ASSERT_EQ(Scan(ScanCallersLog, log, chunk, buffer), expected)
            << "round " << round << ", buffer " << buffer << ", chunk " << chunk;
      }
    }
  }
}

// The finder hands on only tokens that start a record's token; in buffers of one or two bytes,
// where no record stands whole, every one, and in larger buffers those whose records it could
// not read there, in order.
TEST_EVERY_FAMILY(FastScan, ReadRecordTokenStopsOnlyAtTokenStarts) {
  struct Case {
    std::string log;
    std::vector<std::string> tokens;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"plain words only", {}},
      {"a*b *c", {"*c"}},
      {"123456789*ab 12345678*", {"*ab"}},
      {"1234\r56789*x", {"*x"}},
      {"Upx Uq U Up", {"Upx", "Up"}},
      {"aUp 123456789Upload", {"Upload"}},
      {"*before\x1a*after", {"*before"}},
      {"123456789012345678*", {"*"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t buffer : {1u, 2u, 5u, 64u}) {
      MemorySource source(c.log, 3);
      TextReader reader(source, buffer);
      Recorder recorder;
      ScanState state(recorder);
      std::vector<std::string> tokens;
      char LookFor[10];
      RecordTokenFinder finder;
      while (finder.ReadRecordToken(reader, LookFor, state) == 1) {
        // Where the buffer ends right after a 'U', that token is handed on to be tested too.
        if (LookFor[0] == '*' || std::string(LookFor).starts_with("Up"))
          tokens.emplace_back(LookFor);
      }
      SCOPED_TRACE("'" + c.log + "' buffer " + std::to_string(buffer));
      if (buffer <= 2) {
        EXPECT_EQ(tokens, c.tokens);
      } else {
        auto expected = c.tokens.begin();
        for (const std::string& token : tokens) {
          expected = std::find(expected, c.tokens.end(), token);
          ASSERT_NE(expected, c.tokens.end()) << token;
          ++expected;
        }
      }
    }
  }
}

// A text for RecordTokenSearch with the bytes it may read around it, chosen to mislead it: a
// word byte with a space before it just before the text, and after it only bytes that would
// be found.
class SearchInput {
 public:
  // `shift` moves the text that many bytes further into its buffer, so that it starts at
  // another place within the 64-byte blocks of memory.
  explicit SearchInput(const std::string& text, std::size_t shift = 0)
      : bytes_(std::string(TextReader::kSlack + shift - 4, '*') + " abc" + text +
               std::string(TextReader::kSlack, '*')),
        start_(TextReader::kSlack + shift),
        size_(text.size()) {}
  const char* begin() const { return bytes_.data() + start_; }
  const char* end() const { return begin() + size_; }
  // Where a search of the text from `from` on stopped, counted from the text's start; -1 at
  // its end.
  std::ptrdiff_t Find(std::size_t carried, std::size_t from = 0) const {
    RecordTokenSearch search;
    search.Start(begin(), end());
    WordProgress word{begin() + from, carried};
    const char* found = search.Find(begin() + from, word);
    return found == end() ? -1 : found - begin();
  }

 private:
  std::string bytes_;
  std::size_t start_;
  std::size_t size_;
};

// Each byte that may start a record, at every offset of the 64-byte blocks and in the
// shorter rest.
TEST_EVERY_FAMILY(FastScan, SearchFindsEveryStartAtEveryOffset) {
  for (std::size_t size : {1u, 63u, 64u, 65u, 130u, 200u}) {
    for (std::size_t shift : {0u, 1u, 17u, 63u}) {
      for (std::size_t i = 0; i < size; ++i) {
        for (const char c : {'*', 'U', '\x1a'}) {
          std::string text(size, ' ');
          text[i] = c;
          if (c == 'U') text.replace(i, std::min<std::size_t>(8, size - i), "Uploaded", 0, 8);
          EXPECT_EQ(SearchInput(text, shift).Find(0), static_cast<std::ptrdiff_t>(i))
              << "'" << c << "' at " << i << " of " << size << ", shifted " << shift;
        }
      }
      EXPECT_EQ(SearchInput(std::string(size, 'a'), shift).Find(0), -1);
    }
  }
}

// A 'U' whose eight bytes stand plainly in the buffer starts a record only as "Uploaded"; one
// with a CR among them, or cut by the buffer's end, is left to the token loop.
TEST_EVERY_FAMILY(FastScan, SearchPassesOverWhatPlainlyIsNoUploadRecord) {
  struct Case {
    std::string text;
    std::ptrdiff_t found;
  };
  const Case cases[] = {
      {"Uploaded ", 0},    {"Uploadex ", -1},        {"Uploade  ", -1},          {"Up\rloaded ", 0},
      {"Uploade\r ", 0},   {"UploadeUploaded ", -1}, {"x Uploade Uploaded", 10}, {"Uploade", 0},
      {"Upload\x1a  ", 0}, {"UUploaded Up", 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchInput(c.text, 0).Find(0), c.found) << "'" << c.text << "'";
  }
}

// The count of a word that started in an earlier buffer or block, and around CRs.
TEST_EVERY_FAMILY(FastScan, SearchCountsWordsAcrossBlocksAndBuffers) {
  struct Case {
    std::string text;
    std::size_t carried;   // characters of the word before the text
    std::ptrdiff_t found;  // -1: none
  };
  const std::vector<Case> cases = {
      {"*", 0, 0},
      {"*", 1, -1},
      {"*", 9, 0},
      {"abc*", 6, 3},
      {"abc*", 5, -1},
      {"ab\r\rc*", 6, 5},
      {"ab\r\rc\r*", 6, 6},
      {" ab\rc*", 7, -1},
      {"\r*", 0, 1},
      {"\r*", 9, 1},
      {"a\r*", 8, 2},
      {std::string(61, 'x') + "abc*", 0, -1},
      {std::string(61, 'x') + "abc*", 8, 64},
      {std::string(62, 'x') + "\r\r" + std::string(70, 'y') + "*", 0, -1},
      {std::string(62, 'x') + "\r\r" + std::string(73, 'y') + "*", 0, 137},
      {std::string(62, 'x') + " \r" + std::string(72, 'y') + "*", 0, 136},
      {"12345678\r9\r*U", 0, 11},
      {"12345678\r9\rUp", 0, 11},
      {"12345678\r9\rUx*", 0, -1},
      {"123456789U\r\r", 0, 9},
      {" 123456789*", 0, 10},
      {" 12345678*", 0, -1},
      {" 12345678\r*", 0, -1},
      {" 123456789\r*", 0, 11},
      {"ab cd\x1a", 0, 5},
      {"ab cd*\x1a", 0, 6},
      {std::string(60, 'x') + " 123456789*", 0, 70},
      {std::string(61, 'x') + " 12345678*", 0, -1},
      {std::string(62, 'x') + " a*", 0, -1},
      {std::string(54, 'x') + " 123456789*", 0, 64},
  };
  for (const Case& c : cases) {
    for (std::size_t shift : {0u, 1u, 17u, 63u}) {
      EXPECT_EQ(SearchInput(c.text, shift).Find(c.carried), c.found)
          << "'" << c.text << "' after " << c.carried << ", shifted " << shift;
    }
  }
}

// A search that goes on from a later place, as the scanner's does after a record: a token
// starts there whatever stands before it.
TEST_EVERY_FAMILY(FastScan, SearchFromALaterPlaceStartsATokenThere) {
  const SearchInput input("x ab*cd *e");
  EXPECT_EQ(input.Find(0, 0), 8);
  EXPECT_EQ(input.Find(0, 4), 4);
  EXPECT_EQ(input.Find(2, 4), 8);
  EXPECT_EQ(input.Find(9, 4), 4);
  EXPECT_EQ(input.Find(0, 5), 8);
}

// One search goes from token to token through several stretches of its bytes.
TEST_EVERY_FAMILY(FastScan, SearchGoesOnFromTokenToTokenThroughItsBytes) {
  std::string text;
  while (text.size() < 10000) text += "abcd ";
  const std::vector<std::size_t> tokens = {5, 64, 4094, 4096, 4101, 8191, 9000, 9999};
  for (const std::size_t at : tokens) {
    text[at - 1] = ' ';
    text[at] = '*';
  }
  text[32] = '*';  // inside a word: no token
  for (std::size_t shift : {0u, 1u, 63u}) {
    const SearchInput input(text, shift);
    RecordTokenSearch search;
    search.Start(input.begin(), input.end());
    std::vector<std::size_t> found;
    for (const char* from = input.begin();;) {
      WordProgress word{from, 0};
      const char* at = search.Find(from, word);
      if (at == input.end()) break;
      found.push_back(static_cast<std::size_t>(at - input.begin()));
      from = at + 1;
    }
    EXPECT_EQ(found, tokens) << "shifted " << shift;
  }
}

// The scan tests above ran with these families; one that this processor could run but the
// build left out would show here.
TEST(ProcessorFamilies, EveryFamilyThisProcessorCanRunIsHere) {
  std::string names;
  for (const ProcessorFamily* family : ProcessorFamiliesHere())
    names += family->name + std::string(" ");
  std::cout << "processor families tested: " << names << "\n";
  EXPECT_EQ(std::string(ProcessorFamiliesHere().front()->name), "portable");
  EXPECT_EQ(&CurrentProcessorFamily(), ProcessorFamiliesHere().back()) << "the best is in use";
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  EXPECT_EQ(names, avx2 ? "portable SSE2 AVX2 " : "portable SSE2 ");
#endif
}

}  // namespace
}  // namespace skerrow
