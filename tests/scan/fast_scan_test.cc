// The fast scan must find exactly what the token-by-token scan finds, on any log and however
// the log is cut into reads.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scan/callers_log_scanner.h"
#include "scan/record_token_finder.h"

namespace skerrow {
namespace {

class Recorder final : public UploadSink {
 public:
  void AddUpload(const char* file, const char* uploader, const char* date,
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

TEST(FastScan, FindsWhatTheTokenByTokenScanFinds) {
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

TEST(FastScan, ReadRecordTokenStopsOnlyAtTokenStarts) {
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
      std::vector<std::string> tokens;
      char LookFor[10];
      while (ReadRecordToken(reader, LookFor) == 1) {
        // Where the buffer ends right after a 'U', that token is handed on to be tested too.
        if (LookFor[0] == '*' || std::string(LookFor).starts_with("Up"))
          tokens.emplace_back(LookFor);
      }
      EXPECT_EQ(tokens, c.tokens) << "'" << c.log << "' buffer " << buffer;
    }
  }
}

TEST(FastScan, FindRecordStartBlockMarksStarsUpperUsAndCtrlZ) {
  std::uint64_t bits = 1;
  const std::string plain(200, 'a');
  EXPECT_EQ(FindRecordStartBlock(plain.data(), plain.data() + 200, bits), plain.data() + 192);
  EXPECT_EQ(bits, 0u) << "fewer than 64 bytes left";

  for (std::size_t i = 0; i < 192; ++i) {
    for (const char c : {'*', 'U', '\x1a'}) {
      std::string one = plain;
      one[i] = c;
      const char* block = FindRecordStartBlock(one.data(), one.data() + one.size(), bits);
      EXPECT_EQ(block, one.data() + i / 64 * 64) << "'" << c << "' at " << i;
      EXPECT_EQ(bits, std::uint64_t{1} << (i % 64)) << "'" << c << "' at " << i;
    }
  }
  const std::string mixed = "*U\x1au*-\x80\xffuu" + std::string(53, 'x') + "U";
  EXPECT_EQ(FindRecordStartBlock(mixed.data(), mixed.data() + 64, bits), mixed.data());
  EXPECT_EQ(bits, (std::uint64_t{1} << 63) | 0x17u);
}

}  // namespace
}  // namespace skerrow
