#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(ParseCommandLine, OptionsCountOnlyAsTheFirstArgument) {
  struct Case {
    std::vector<const char*> argv;
    Request expected;
  };
  const std::vector<Case> cases = {
      {{"skerrow"}, Request::kMissingConfig},
      {{"skerrow", "--help"}, Request::kHelp},
      {{"skerrow", "-h"}, Request::kHelp},
      {{"skerrow", "--version"}, Request::kVersion},
      {{"skerrow", "--version", "x"}, Request::kVersion},
      {{"skerrow", "bbs.cfg"}, Request::kRun},
      {{"skerrow", "bbs.cfg", "--help"}, Request::kRun},
      {{"skerrow", "--helpme"}, Request::kRun},
      {{"skerrow", "-H"}, Request::kRun},
      {{"skerrow", ""}, Request::kRun},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* word : c.argv) line += std::string(word) + " ";
    EXPECT_EQ(ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected) << line;
  }
}

TEST(CommandLineTexts, EndWithALineEndAndFitEightyColumns) {
  for (const std::string_view text : {UsageText(), VersionText()}) {
    EXPECT_TRUE(text.ends_with('\n'));
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
  }
  EXPECT_TRUE(VersionText().starts_with("skerrow "));
}

}  // namespace
}  // namespace skerrow
