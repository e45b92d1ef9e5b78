#include "readers/line_source.h"

#include <gtest/gtest.h>

#include <random>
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

}  // namespace
}  // namespace skerrow
