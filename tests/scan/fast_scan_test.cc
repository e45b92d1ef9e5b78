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
#include "scan/processor_family.h"

namespace skerrow {
namespace {

class Recorder final : public UploadSink {
 public:
  void AddUpload(const FileNameField& file, const UploaderField& uploader, const DateField& date,
                 std::uint64_t number) override {
    found += std::to_string(number) + "|" + file + "|" + uploader + "|" + date + "\n";
  }
  void Add(const Upload&, std::uint64_t) override {}
  std::string found;
};

std::string Scan(const std::string& log, std::size_t chunk, std::size_t buffer) {
  MemorySource source(log, chunk);
  TextBuffer bytes(source, buffer);
  Recorder recorder;
  ScanCallersLog(bytes, recorder);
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
  for (int round = 0; round < 6000; ++round) {
    const std::string log = round % 2 == 0 ? AwkwardLog(random) : LongRecordLog(random);
    const std::string expected = ScanByTheRules(log);
    if (!expected.empty()) ++with_uploads;
    const std::size_t buffer = 1 + static_cast<std::size_t>(round % 70);
    const std::size_t chunk = 1 + static_cast<std::size_t>(round % 11);
    ASSERT_EQ(Scan(log, chunk, buffer), expected)
        << "round " << round << ", buffer " << buffer << ", log '" << log << "'";
    ASSERT_EQ(Scan(log, 1 << 16, 1 << 16), expected) << "round " << round;
  }
  EXPECT_GT(with_uploads, 1200) << "the logs must exercise upload records";
}

// Upload tokens with CRs among their bytes, and near misses of them, each right after an upload
// record and with room after it, and each with a buffer's end at every place in it.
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
      "Upl\roade\x1a"
      "d file: M.ZIP,",
      "UpUploaded: P.ZIP,",
      "12345678Uploaded: Q.ZIP, 123456789Uploaded: R.ZIP,",
      "U\r\fploaded file: S.ZIP,",  // a form feed, CR ^ 1, right after a CR
      "Uplo\r\faded file: T.ZIP,",
      "U" + std::string(10, '\r') + "ploaded file: U.ZIP,",
      "U" + std::string(8, '\r') + "ploaded file: W.ZIP,",  // its eighth character is byte 16
      "U" + std::string(9, '\r') + "ploaded file: X.ZIP,",  // ... is byte 17
      "Uplo\rad\red\rX file: V.ZIP,",
  };
  for (const std::string& token : tokens) {
    const std::string log =
        "*** Caller: Ada Lovelace logged on 19:04 12/21/26\r\nUploaded file: Z.ZIP \r\n" + token +
        std::string(100, ' ');
    const std::string expected = ScanByTheRules(log);
    for (std::size_t buffer = 60; buffer < 140; ++buffer) {
      EXPECT_EQ(Scan(log, 1 << 16, buffer), expected) << "'" << token << "' buffer " << buffer;
    }
  }
}

// Logs long enough for many blocks and buffers, and records far longer than a buffer: a file
// name that never ends, a marker that never comes, a caller record that never reaches its end
// word, runs of CRs inside records, a word of tokens that go on for kilobytes.
TEST_EVERY_FAMILY(FastScan, FindsWhatTheRulesFindInLongLogs) {
  std::mt19937 random(20261223);
  const std::string caller = "*** Caller: Ada Lovelace logged on 19:04 12/21/26\r\n";
  const std::vector<std::string> long_shapes = {
      caller + "Uploaded file: " + std::string(9000, 'N') + ". ok Uploaded: X.ZIP ",
      caller + "Uploaded " + std::string(9000, 'q') + ": A.ZIP " + caller,
      "*** Caller: " + std::string(3000, 'A') + " " + std::string(3000, 'a') + "l x y 1/2/3 " +
          "Uploaded: B.ZIP ",
      "*** Caller: Bo " +
          [] {
            std::string words;
            while (words.size() < 9000) words += "Ann\r\r\r Bly ";
            return words;
          }() +
          "logged on x 12/24/26 Uploaded: C.ZIP ",
      caller + "Uploaded\r\r\r\r file:\r\r\r \rNA\r\r\rME.\r\r\rZIP\r\r ",
      std::string(9000, 'U') + "Uploaded: D.ZIP " + std::string(8999, '*') + "* q w e r",
      [] {
        std::string tokens;
        while (tokens.size() < 9000) tokens += "UploadedX";
        return tokens;
      }() +
          ": E.ZIP ",
  };
  for (const std::string& log : long_shapes) {
    const std::string expected = ScanByTheRules(log);
    for (const std::size_t buffer : {1u, 63u, 64u, 100u, 4096u, 1u << 16}) {
      for (const std::size_t chunk : {7u, 777u, 1u << 16}) {
        ASSERT_EQ(Scan(log, chunk, buffer), expected)
            << "log of " << log.size() << " bytes from '" << log.substr(0, 60) << "', buffer "
            << buffer << ", chunk " << chunk;
      }
    }
  }
  for (int round = 0; round < 60; ++round) {
    std::string log;
    while (log.size() < 20000) log += round % 2 == 0 ? AwkwardLog(random) : LongRecordLog(random);
    const std::string expected = ScanByTheRules(log);
    for (const std::size_t buffer : {4096u, 5000u, 1u << 16}) {
      for (const std::size_t chunk : {777u, 1u << 16}) {
        ASSERT_EQ(Scan(log, chunk, buffer), expected)
            << "round " << round << ", buffer " << buffer << ", chunk " << chunk;
      }
    }
  }
}

// A token after kilobytes without any: the search passes over them 64 blocks at a time, and a
// token on the first byte after such a stretch (or a few bytes around it) is found as any other.
TEST_EVERY_FAMILY(FastScan, FindsTheTokenRightAfterAStretchWithoutAny) {
  const std::string caller = "*** Caller: Ada Brightwater logged on 19:04:12 12/21/26\r\n";
  const std::string next_caller = "*** Caller: Bo Flint logged on 07:45:51 12/22/26\r\n";
  const std::string upload = "Uploaded file: GAME.ZIP, 1 bytes\r\n";
  for (const std::size_t stretch_end : {std::size_t{4096}, std::size_t{8192}}) {
    for (int shift = -3; shift <= 3; ++shift) {
      for (const std::string& token : {upload, next_caller + upload}) {
        // Words without a stop up to the token, which starts `shift` bytes from the stretch's end.
        std::string log = caller;
        const std::size_t at = stretch_end + static_cast<std::size_t>(shift);
        while (log.size() + 41 < at) log += "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
        log += std::string(at - log.size() - 2, 'x') + "\r\n";
        log += token;
        const std::string expected = ScanByTheRules(log);
        ASSERT_FALSE(expected.empty());
        for (const std::size_t buffer : {std::size_t{1} << 16, std::size_t{5000}}) {
          EXPECT_EQ(Scan(log, 1 << 16, buffer), expected)
              << "token at " << at << ", buffer " << buffer << ": '" << token << "'";
        }
      }
    }
  }
}

// The fast paths and the benchmark shapes they are for (bench/make_shape.py): each shape's
// records must be carried by its fast path, so that a change that stops one from being taken
// shows here and not only in a benchmark.
TEST_EVERY_FAMILY(FastScan, EachShapeKeepsItsFastPath) {
  enum Path {
    kCallersInWindow,
    kMarksInWindow,
    kMarksBySearch,
    kNamesInWindow,
    kNoCloseLooks,
    kNextTokenAhead,
    kMarksPastCrs,
  };
  struct Case {
    std::string shape;
    std::string unit;
    std::vector<Path> paths;
  };
  const std::string caller = "*** Caller: Ada Brightwater logged on 19:04:12 12/21/26\r\n";
  const std::vector<Case> cases = {
      {"dense-callers", caller, {kCallersInWindow, kNextTokenAhead}},
      {"tiny-callers", "* x Ada logged o 1 1/2/3\r\n", {kCallersInWindow, kNextTokenAhead}},
      {"long-words",
       "*** Caller: " + std::string(70, 'A') + " logged on 19:04:12 12/21/26\r\n",
       {kCallersInWindow}},
      {"nuls-in-names",
       std::string("*** Caller: Ada Bright\0water logged on 19:04:12 12/21/26\r\n", 57),
       {kCallersInWindow}},
      {"crs-in-words",
       "*** Caller: Ada Bright\rwater logged on 19:04:12 12/21/26\r\n"
       "Uploaded file: GA\rME.ZIP, 1234 bytes\r\n",
       {kCallersInWindow, kMarksInWindow, kNamesInWindow}},
      {"cr-runs-in-records",
       "*** Caller: Ada Bri\r\r\r\r\rghtwater logged on 19:04:12 12/21/26\r\n"
       "Uploaded file: GA\r\r\r\r\r\rME.ZIP, 1234 bytes\r\n",
       {kCallersInWindow, kMarksInWindow, kNamesInWindow}},
      {"dense-uploads",
       "Uploaded file: GAME.ZIP, 1234 bytes\r\n",
       {kMarksInWindow, kNamesInWindow, kNextTokenAhead}},
      {"failed-uploads",
       "Uploaded (bad CRC): GAME.ZIP, 0 bytes\r\n",
       {kMarksInWindow, kNextTokenAhead}},
      {"crs-in-tokens",
       "Up\rloaded file: GAME.ZIP, 1234 bytes\r\n",
       {kMarksInWindow, kNamesInWindow, kMarksPastCrs}},
      {"cr-runs-in-tokens",
       "U\r\rpl\r\r\roaded file: GAME.ZIP, 1234 bytes\r\n",
       {kMarksInWindow, kNamesInWindow, kMarksPastCrs}},
      {"far-colons",
       "Uploaded a file of the archive section with a long description here: GAME.ZIP, "
       "1234 bytes\r\n",
       {kMarksInWindow, kNamesInWindow}},
      {"far-colons-past-the-window",
       "Uploaded a file of the archive section with a long description of it here: GAME.ZIP, "
       "1234 bytes\r\n",
       {kMarksBySearch, kNamesInWindow}},
      {"uploade", "Uploade Uploads Upload Uploadxd Uploaden ", {kNoCloseLooks}},
  };
  for (const Case& c : cases) {
    std::string log;
    while (log.size() < (1u << 16)) log += c.unit;
    MemorySource source(log);
    TextBuffer bytes(source);
    Recorder recorder;
    FastPathCounts counts;
    ScanCallersLog(bytes, recorder, &counts);
    const auto share = [](std::uint64_t taken, std::uint64_t other) {
      return static_cast<double>(taken) /
             static_cast<double>(std::max<std::uint64_t>(1, taken + other));
    };
    for (const Path path : c.paths) {
      switch (path) {
        case kCallersInWindow:
          EXPECT_GT(share(counts.callers_in_window, counts.callers_by_rules), 0.95) << c.shape;
          break;
        case kMarksInWindow:
          EXPECT_GT(share(counts.marks_in_window, counts.marks_by_search), 0.95) << c.shape;
          break;
        case kMarksBySearch:
          EXPECT_GT(share(counts.marks_by_search, counts.marks_in_window), 0.95) << c.shape;
          break;
        case kNamesInWindow:
          EXPECT_GT(share(counts.names_in_window, counts.names_by_rules), 0.95) << c.shape;
          break;
        case kNextTokenAhead: {
          const std::uint64_t records = counts.callers_in_window + counts.marks_in_window;
          EXPECT_GT(share(counts.next_tokens_ahead, records - counts.next_tokens_ahead), 0.95)
              << c.shape;
          break;
        }
        case kMarksPastCrs: {  // the CRs taken out of an upload token at once
          const std::uint64_t marks = counts.marks_in_window + counts.marks_by_search;
          EXPECT_GT(share(counts.marks_past_crs, marks - counts.marks_past_crs), 0.95) << c.shape;
          break;
        }
        case kNoCloseLooks:  // the first pass passes over words that only begin as the mark
          EXPECT_LT(counts.near_misses_looked_at, log.size() / 1000) << c.shape;
          break;
      }
    }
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
