/*
 * Checks how TextReader turns raw bytes into characters: CR dropped, the end at Ctrl-Z, one
 * character put back, and a failed read told apart from the end. The table tests repeat each log
 * with several source chunks and buffer sizes, so a CR or Ctrl-Z falls on both sides of a refill.
 * ReadAll drains a reader through Get and also serves as the reference for GetUntil, which must
 * see the same characters.
 */
#include "text/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace skerrow {
namespace {

// Collects ints rather than chars, so that kEnd stays distinct from the characters read.
std::vector<int> ReadAll(std::string_view bytes, std::size_t chunk, std::size_t buffer) {
  MemorySource source(bytes, chunk);
  TextReader reader(source, buffer);
  std::vector<int> got;
  for (int c = reader.Get(); c != TextReader::kEnd; c = reader.Get()) got.push_back(c);
  return got;
}

// Get returns bytes as 0 to 255. Without the cast, \xff would become -1 where char is signed and
// not match the 255 read.
std::vector<int> Codes(std::string_view bytes) {
  std::vector<int> codes;
  for (const char c : bytes) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

TEST(TextReader, DropsCarriageReturnsAndEndsAtCtrlZ) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string expected;
  };
  // The case with a NUL gives its length, 4, because a string built from the bare literal would
  // stop after the "a". In "CR before Ctrl-Z" the CR is dropped first and the Ctrl-Z then ends the
  // text, leaving "a".
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"plain", "ab c", "ab c"},
      {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
      {"CR anywhere is dropped", "\ra\r\rb\r", "ab"},
      {"only CRs", "\r\r\r", ""},
      {"LF alone stays", "a\nb", "a\nb"},
      {"Ctrl-Z ends the file",
       "ab\x1a"
       "cd",
       "ab"},
      {"Ctrl-Z first",
       "\x1a"
       "abc",
       ""},
      {"CR before Ctrl-Z",
       "a\r\x1a\r"
       "b",
       "a"},
      {"NUL and high bytes pass", std::string("a\0\xff\x80", 4), std::string("a\0\xff\x80", 4)},
      {"tabs and form feeds pass", "\t\f\v", "\t\f\v"},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {1u, 2u, 3u, 64u}) {
      for (const std::size_t buffer : {1u, 2u, 5u, 4096u}) {
        EXPECT_EQ(ReadAll(c.bytes, chunk, buffer), Codes(c.expected))
            << c.name << " chunk " << chunk << " buffer " << buffer;
      }
    }
  }
}

// A buffer of two holds "xy", so the Ctrl-Z is met after a refill. The second Get at the end must
// not go on to the "z" behind it.
TEST(TextReader, StaysEndedAfterCtrlZAndPutsBackOneCharacter) {
  MemorySource source("xy\x1az");
  TextReader reader(source, 2);
  EXPECT_EQ(reader.Get(), 'x');
  reader.PutBack('x');
  EXPECT_EQ(reader.Get(), 'x');
  EXPECT_EQ(reader.Get(), 'y');
  EXPECT_EQ(reader.Get(), TextReader::kEnd);
  EXPECT_EQ(reader.Get(), TextReader::kEnd);
  EXPECT_FALSE(reader.failed());
}

// A character put back is read again from the buffer itself, so that the readers working on the
// buffer directly (the word reads, the record search) see it too and can carry on there.
TEST(TextReader, PutBackStepsBackOntoTheBuffer) {
  MemorySource source("ab\r\n cd");
  TextReader reader(source);
  EXPECT_EQ(reader.Get(), 'a');
  EXPECT_EQ(reader.Get(), 'b');
  const int line_end = reader.Get();
  EXPECT_EQ(line_end, '\n') << "the CR is dropped";
  reader.PutBack(line_end);
  // Unread starts at the LF, not at the CR before it: putting back steps over one character, and
  // the dropped CR is not seen again.
  EXPECT_EQ(reader.buffer().Unread(), "\n cd");
  // GetUntil takes the LF put back, passes over it and consumes the blank it stops at, which is
  // why the blank has to be put back to appear in Unread.
  EXPECT_EQ(reader.GetUntil([](int c) { return c == ' '; }), ' ');
  reader.PutBack(' ');
  EXPECT_EQ(reader.buffer().Unread(), " cd");
}

// GetUntil hands its test every character Get() would read, in order, and stops at the first
// the test accepts; a character put back comes first.
TEST(TextReader, GetUntilSeesWhatGetWouldRead) {
  const std::vector<std::string> logs = {
      "", ".", "no stop", "a\r\nb. c\r.d", "\r\r.\r", "ab\x1a.c", "..x.", "a.\x1a",
  };
  for (const std::string& log : logs) {
    for (const std::size_t chunk : {1u, 3u, 64u}) {
      for (const std::size_t buffer : {1u, 2u, 5u, 4096u}) {
        MemorySource source(log, chunk);
        TextReader reader(source, buffer);
        // For the empty log this puts kEnd back, which must leave the reader at its end: the test
        // below expects no character to be seen.
        reader.PutBack(reader.Get());
        std::vector<int> seen;
        std::vector<int> returned;
        // Each call resumes behind the stop it returned. "..x." gives three stops and then kEnd,
        // and kEnd itself is never handed to the test function, or seen would be longer than what
        // Get reads.
        do {
          returned.push_back(reader.GetUntil([&](int c) {
            seen.push_back(c);
            return c == '.';
          }));
        } while (returned.back() != TextReader::kEnd);
        EXPECT_EQ(seen, ReadAll(log, 64, 4096)) << "'" << log << "' " << chunk << "/" << buffer;
        // With the closing kEnd removed, what remains must be one '.' for each stop seen.
        returned.pop_back();
        EXPECT_EQ(returned, std::vector<int>(returned.size(), '.')) << "'" << log << "'";
        EXPECT_EQ(returned.size(),
                  static_cast<std::size_t>(std::count(seen.begin(), seen.end(), '.')));
      }
    }
  }
}

// A source that serves some bytes, then fails.
class FailingSource final : public ByteSource {
 public:
  // One byte is served before the failure, so the reader has to hand on what arrived before it
  // reports the error.
  long Read(char* buffer, std::size_t capacity) override {
    if (served_ || capacity == 0) return -1;
    served_ = true;
    buffer[0] = 'a';
    return 1;
  }
  std::string Error() const override { return "Input/output error"; }

 private:
  bool served_ = false;
};

// Get returns kEnd for a failure as well, so a caller has to ask failed() to tell it from a
// finished log. Reading again after the failure gives kEnd once more.
TEST(TextReader, ReportsAFailedReadAsFailureNotAsEnd) {
  FailingSource source;
  TextReader reader(source);
  EXPECT_EQ(reader.Get(), 'a');
  EXPECT_EQ(reader.Get(), TextReader::kEnd);
  EXPECT_TRUE(reader.failed());
  EXPECT_EQ(reader.error(), "Input/output error");
  EXPECT_EQ(reader.Get(), TextReader::kEnd);
}

}  // namespace
}  // namespace skerrow
