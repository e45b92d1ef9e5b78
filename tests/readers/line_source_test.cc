#include "readers/line_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "text/byte_stream.h"

namespace skerrow {
namespace {

// The lines of `text` as the line source defines them, written the plain way.
std::vector<std::string> ExpectedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    if (line.size() > LineSource::kLongestLine) line.resize(LineSource::kLongestLine);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  return lines;
}

std::vector<std::string> ReadLines(const std::string& text, std::size_t chunk) {
  MemorySource source(text, chunk);
  LineSource lines(source);
  std::vector<std::string> read;
  for (std::string_view line; lines.Next(line);) read.emplace_back(line);
  EXPECT_FALSE(lines.failed());
  return read;
}

// Lines of every length around the blocks the source looks at and the reads it makes: empty
// ones, CRs, a CR alone before the end, lines past the longest, the last without a LF.
std::string VariedLog(unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    const auto kind = random() % 20;
    const std::size_t length = kind == 0  ? LineSource::kLongestLine + random() % 3000
                               : kind < 4 ? 60 + random() % 10
                                          : random() % 130;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
    if (random() % 3 == 0) text += '\r';
    text += '\n';
  }
  text += "last line without an end\r";
  return text;
}

TEST(LineSource, HandsOutEveryLineWhateverTheReadsCut) {
  const std::string text = VariedLog(1);
  const std::vector<std::string> expected = ExpectedLines(text);
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{4093}, std::size_t{1} << 30}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadLines(text, chunk), expected);
  }
}

TEST(LineSource, EndsOnAnEmptySourceAndAfterAFinalLineEnd) {
  EXPECT_EQ(ReadLines("", 100), std::vector<std::string>{});
  EXPECT_EQ(ReadLines("a\n", 100), std::vector<std::string>{"a"});
  EXPECT_EQ(ReadLines("\n\n", 100), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(ReadLines(std::string(64, 'x') + "\n", 100),
            std::vector<std::string>{std::string(64, 'x')});
}

// Whether `line` (after a LF) holds one of `marks`, written the plain way.
bool HoldsMark(const std::string& line, std::span<const LinePair> marks) {
  const std::string after_lf = "\n" + line;
  for (std::size_t at = 1; at < after_lf.size(); ++at) {
    for (const LinePair& pair : marks) {
      if (after_lf[at - 1] == pair.first && after_lf[at] >= pair.low && after_lf[at] <= pair.high) {
        return true;
      }
    }
  }
  return false;
}

// Checks that `got` is `lines` less some that hold none of `marks`.
void ExpectEveryMarkedLine(const std::vector<std::string>& got,
                           const std::vector<std::string>& lines, std::span<const LinePair> marks) {
  std::size_t at = 0;
  for (const std::string& line : got) {
    while (at < lines.size() && lines[at] != line) {
      EXPECT_FALSE(HoldsMark(lines[at], marks)) << "passed over line " << at;
      ++at;
    }
    ASSERT_LT(at, lines.size()) << "not a line here: " << line.substr(0, 40);
    ++at;
  }
  for (; at < lines.size(); ++at) EXPECT_FALSE(HoldsMark(lines[at], marks));
}

// The last whole line of each fill is handed out, and every line before it that holds a mark
// is offered on the way back, newest first: in the log's order, the lines offered and handed
// out are every marked line. With large reads a fill's lines are handed out two at most.
TEST(LineSource, OffersEveryMarkedLinePassedOverNewestFirst) {
  constexpr LinePair kMarks[] = {{'\n', 'q', 'q'}, {'x', 'y', 'z'}};
  const std::string text = VariedLog(2);
  const std::vector<std::string> all = ExpectedLines(text);
  const auto marked = std::count_if(
      all.begin(), all.end(), [&](const std::string& line) { return HoldsMark(line, kMarks); });
  ASSERT_GT(marked, 100);
  ASSERT_LT(static_cast<std::size_t>(marked) * 2, all.size());
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{1} << 30}) {
    SCOPED_TRACE(chunk);
    MemorySource source(text, chunk);
    LineSource lines(source);
    std::vector<std::string> in_order;
    std::size_t handed_out = 0;
    for (std::string_view line; lines.NextAtEndOfFill(line);) {
      ++handed_out;
      std::vector<std::string> offered;
      for (std::string_view passed; lines.PreviousPassedOver(kMarks, passed);) {
        offered.emplace_back(passed);
      }
      in_order.insert(in_order.end(), offered.rbegin(), offered.rend());
      in_order.emplace_back(line);
    }
    ExpectEveryMarkedLine(in_order, all, kMarks);
    if (chunk > text.size()) {
      // The last whole line of each fill of the buffer, and the line that the next one cuts.
      const std::size_t fills = text.size() / (std::size_t{3} << 18) + 1;
      EXPECT_LE(handed_out, 2 * fills + 1);
    }
  }
}

// Handed every line, the source offers none as passed over.
TEST(LineSource, HandsOutEveryLineWhereItPassesOverNone) {
  const std::string text = VariedLog(3);
  MemorySource source(text, std::size_t{1} << 30);
  LineSource lines(source, LineSkipping::kNone);
  std::vector<std::string> read;
  constexpr LinePair kAny[] = {{'\n', 'a', 'z'}};
  for (std::string_view line; lines.NextAtEndOfFill(line);) {
    read.emplace_back(line);
    std::string_view passed;
    EXPECT_FALSE(lines.PreviousPassedOver(kAny, passed));
  }
  EXPECT_EQ(read, ExpectedLines(text));
}

}  // namespace
}  // namespace skerrow
