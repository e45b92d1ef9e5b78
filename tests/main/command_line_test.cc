#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(ParseCommandLine, OptionsStandAnywhereBeforeTheirEnd) {
  struct Case {
    std::vector<const char*> argv;
    Request request;
    bool quiet = false;
    std::string config_path = {};  // for kRun
    std::string usage_error = {};  // for kUsageError
    bool preview = false;
    Colours colours = Colours::kAuto;
    BulletinFormat format = BulletinFormat::kCodes;
  };
  const std::vector<Case> cases = {
      {{"skerrow"}, Request::kMissingConfig},
      {{"skerrow", "-q"}, Request::kMissingConfig, true},
      {{"skerrow", "--"}, Request::kMissingConfig},
      {{"skerrow", "--help"}, Request::kHelp},
      {{"skerrow", "-h"}, Request::kHelp},
      {{"skerrow", "-q", "--help", "--bogus"}, Request::kHelp, true},
      {{"skerrow", "--version"}, Request::kVersion},
      {{"skerrow", "--version", "x"}, Request::kVersion},
      {{"skerrow", "bbs.cfg"}, Request::kRun, false, "bbs.cfg"},
      {{"skerrow", "bbs.cfg", "--help"}, Request::kHelp, false, "bbs.cfg"},
      {{"skerrow", "bbs.cfg", "--bogus"},
       Request::kUsageError,
       false,
       "bbs.cfg",
       "unknown option '--bogus'"},
      {{"skerrow", "bbs.cfg", "--preview"}, Request::kRun, false, "bbs.cfg", "", true},
      {{"skerrow", "-pn", "bbs.cfg"},
       Request::kUsageError,
       false,
       "bbs.cfg",
       "'--check' and '--preview' cannot be given together",
       true},
      {{"skerrow", "bbs.cfg", "--", "--preview"}, Request::kRun, false, "bbs.cfg"},
      {{"skerrow", "bbs.cfg", "more.cfg", "-q"}, Request::kRun, true, "bbs.cfg"},
      {{"skerrow", "bbs.cfg", "--format", "ansi"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kAnsi},
      {{"skerrow", "-q", "bbs.cfg"}, Request::kRun, true, "bbs.cfg"},
      {{"skerrow", "--quiet", "bbs.cfg", "x"}, Request::kRun, true, "bbs.cfg"},
      {{"skerrow", "bbs.cfg", "-q"}, Request::kRun, true, "bbs.cfg"},
      {{"skerrow", "--", "-odd.cfg"}, Request::kRun, false, "-odd.cfg"},
      {{"skerrow", "-q", "--", "--help"}, Request::kRun, true, "--help"},
      {{"skerrow", "-"}, Request::kRun, false, "-"},
      {{"skerrow", ""}, Request::kRun, false, ""},
      {{"skerrow", "--bogus"}, Request::kUsageError, false, "", "unknown option '--bogus'"},
      {{"skerrow", "-x", "bbs.cfg"}, Request::kUsageError, false, "", "unknown option '-x'"},
      {{"skerrow", "-q", "--bogus"}, Request::kUsageError, true, "", "unknown option '--bogus'"},
      {{"skerrow", "--helpme"}, Request::kUsageError, false, "", "unknown option '--helpme'"},
      {{"skerrow", "-H"}, Request::kUsageError, false, "", "unknown option '-H'"},
      {{"skerrow", "-qh"}, Request::kHelp, true},
      {{"skerrow", "-qp", "bbs.cfg"}, Request::kRun, true, "bbs.cfg", "", true},
      {{"skerrow", "-pq", "bbs.cfg"}, Request::kRun, true, "bbs.cfg", "", true},
      {{"skerrow", "-qx", "bbs.cfg"}, Request::kUsageError, true, "", "unknown option '-x'"},
      {{"skerrow", "--prev", "--q", "bbs.cfg"}, Request::kRun, true, "bbs.cfg", "", true},
      {{"skerrow", "--vers"}, Request::kVersion},
      {{"skerrow", "--he"}, Request::kHelp},
      {{"skerrow", "--quiet=yes", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "option '--quiet' takes no argument"},
      {{"skerrow", "--bogus=1"}, Request::kUsageError, false, "", "unknown option '--bogus'"},
      {{"skerrow", "--", "bbs.cfg"}, Request::kRun, false, "bbs.cfg"},
      {{"skerrow", "-p", "bbs.cfg"}, Request::kRun, false, "bbs.cfg", "", true},
      {{"skerrow", "--preview", "-q", "--color=never", "bbs.cfg"},
       Request::kRun,
       true,
       "bbs.cfg",
       "",
       true,
       Colours::kNever},
      {{"skerrow", "--color=always", "-p", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       true,
       Colours::kAlways},
      {{"skerrow", "--color", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAlways},
      {{"skerrow", "--color=always", "--color=auto", "bbs.cfg"}, Request::kRun, false, "bbs.cfg"},
      {{"skerrow", "--col=never", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kNever},
      {{"skerrow", "--color", "never", "bbs.cfg"},
       Request::kRun,
       false,
       "never",
       "",
       false,
       Colours::kAlways},
      {{"skerrow", "--form", "ansi", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kAnsi},
      {{"skerrow", "--color=sometimes", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "invalid argument 'sometimes' for '--color' (auto, always or never)"},
      {{"skerrow", "--colour", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "unknown option '--colour'"},
      {{"skerrow", "--c", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "option '--c' is ambiguous; possibilities: '--check' '--color'"},
      {{"skerrow", "--c=x", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "option '--c=x' is ambiguous; possibilities: '--check' '--color'"},
      {{"skerrow", "--format=ansi", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kAnsi},
      {{"skerrow", "--format", "plain", "-q", "bbs.cfg"},
       Request::kRun,
       true,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kPlain},
      {{"skerrow", "--format=pipe", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kPipe},
      {{"skerrow", "--format=pcboard", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kPcboard},
      {{"skerrow", "--format", "json", "bbs.cfg"},
       Request::kRun,
       false,
       "bbs.cfg",
       "",
       false,
       Colours::kAuto,
       BulletinFormat::kJson},
      {{"skerrow", "--format=plain", "--format=codes", "bbs.cfg"}, Request::kRun, false, "bbs.cfg"},
      {{"skerrow", "--format=ANSI", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "invalid argument 'ANSI' for '--format' (codes, pcboard, ansi, plain, pipe or json)"},
      {{"skerrow", "--format"},
       Request::kUsageError,
       false,
       "",
       "option '--format' needs an argument (codes, pcboard, ansi, plain, pipe or json)"},
      {{"skerrow", "--format=", "bbs.cfg"},
       Request::kUsageError,
       false,
       "",
       "invalid argument '' for '--format' (codes, pcboard, ansi, plain, pipe or json)"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* word : c.argv) line += std::string(word) + " ";
    const CommandLine parsed = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(parsed.request, c.request) << line;
    EXPECT_EQ(parsed.quiet, c.quiet) << line;
    EXPECT_EQ(parsed.config_path ? parsed.config_path : "", c.config_path) << line;
    EXPECT_EQ(parsed.usage_error, c.usage_error) << line;
    EXPECT_EQ(parsed.preview, c.preview) << line;
    EXPECT_EQ(parsed.colours, c.colours) << line;
    EXPECT_EQ(parsed.format, c.format) << line;
  }
}

TEST(PreviewInColour, AutoMeansAColourTerminalThatNoColorDoesNotTurnOff) {
  struct Case {
    Colours colours;
    bool to_colour_terminal;
    const char* no_color;
    bool coloured;
  };
  const Case cases[] = {
      {Colours::kAuto, true, nullptr, true}, {Colours::kAuto, false, nullptr, false},
      {Colours::kAuto, true, "1", false},    {Colours::kAuto, true, "", true},
      {Colours::kAlways, false, "1", true},  {Colours::kNever, true, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewInColour(c.colours, c.to_colour_terminal, c.no_color), c.coloured)
        << static_cast<int>(c.colours) << " " << c.to_colour_terminal << " "
        << (c.no_color ? c.no_color : "(unset)");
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
