/*
 * Checks how a command line becomes a request and its settings, when a preview is coloured, and
 * the shape of the program's fixed texts. The first two tests are tables: a row gives the input
 * and the expected result, and a loop runs the function under test on it and compares. The third
 * walks the help and version texts line by line. Nothing is shared between tests or rows, so a row
 * can be added, moved or dropped on its own. The expectations don't stop the loop, so one run
 * reports the failures of every row.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

// The rows pin down a scan from left to right that stops at the first word deciding the outcome.
// What was read before it stays set and what follows is not looked at: `-q --help --bogus` is help
// with quiet on, and `-x bbs.cfg` is an error with no path. Giving `-p` with `-n` is the
// exception, as that clash is reported with the path after it already taken.
TEST(ParseCommandLine, OptionsStandAnywhereBeforeTheirEnd) {
  // The defaults are what a line without options gives, so a row names only what differs from
  // them. Designated initializers must follow the order of the fields here, so moving a field
  // means reordering the rows that name it.
  struct Case {
    // Holds the program's name first, as in `main`, but no null pointer after the last word, so
    // the parse has to go by the count it is given.
    std::vector<const char*> argv;
    Request request;
    bool quiet = false;
    // Empty stands both for no path and for an empty word given as the path. The request tells the
    // two apart: `skerrow` alone is kMissingConfig, `skerrow ""` is kRun.
    std::string config_path = {};  // for kRun
    // Compared in full, so rewording a message or adding a format to its list of choices means
    // changing the rows here too.
    std::string usage_error = {};  // for kUsageError
    bool preview = false;
    // `--color` takes a value only after `=`, and alone means kAlways. So in `--color never
    // bbs.cfg` the word `never` becomes the path and `bbs.cfg` is an extra word that is passed
    // over.
    Colours colours = Colours::kAuto;
    // Unlike the colour, the format must have a value, joined by `=` or as the next word. When it
    // is given twice the last one counts: `--format=plain --format=codes` ends as kCodes.
    BulletinFormat format = BulletinFormat::kCodes;
  };
  // Long options may be cut short while only one fits: `--prev` is taken as `--preview`, but `--c`
  // fits both `--check` and `--color` and is refused. Short ones may be joined and act letter by
  // letter, so `-qx` turns quiet on before `x` is rejected. After `--` every word is a path, even
  // `--help`.
  const std::vector<Case> cases = {
      {.argv = {"skerrow"}, .request = Request::kMissingConfig},
      {.argv = {"skerrow", "-q"}, .request = Request::kMissingConfig, .quiet = true},
      {.argv = {"skerrow", "--"}, .request = Request::kMissingConfig},
      {.argv = {"skerrow", "--help"}, .request = Request::kHelp},
      {.argv = {"skerrow", "-h"}, .request = Request::kHelp},
      {.argv = {"skerrow", "-q", "--help", "--bogus"}, .request = Request::kHelp, .quiet = true},
      {.argv = {"skerrow", "--version"}, .request = Request::kVersion},
      {.argv = {"skerrow", "--version", "x"}, .request = Request::kVersion},
      {.argv = {"skerrow", "bbs.cfg"}, .request = Request::kRun, .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "bbs.cfg", "--help"},
       .request = Request::kHelp,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "bbs.cfg", "--bogus"},
       .request = Request::kUsageError,
       .config_path = "bbs.cfg",
       .usage_error = "unknown option '--bogus'"},
      {.argv = {"skerrow", "bbs.cfg", "--preview"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .preview = true},
      {.argv = {"skerrow", "-pn", "bbs.cfg"},
       .request = Request::kUsageError,
       .config_path = "bbs.cfg",
       .usage_error = "'--check' and '--preview' cannot be given together",
       .preview = true},
      {.argv = {"skerrow", "bbs.cfg", "--", "--preview"},
       .request = Request::kRun,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "bbs.cfg", "more.cfg", "-q"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "bbs.cfg", "--format", "ansi"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kAnsi},
      {.argv = {"skerrow", "-q", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "--quiet", "bbs.cfg", "x"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "bbs.cfg", "-q"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "--", "-odd.cfg"}, .request = Request::kRun, .config_path = "-odd.cfg"},
      {.argv = {"skerrow", "-q", "--", "--help"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "--help"},
      {.argv = {"skerrow", "-"}, .request = Request::kRun, .config_path = "-"},
      {.argv = {"skerrow", ""}, .request = Request::kRun},
      {.argv = {"skerrow", "--bogus"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '--bogus'"},
      {.argv = {"skerrow", "-x", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '-x'"},
      {.argv = {"skerrow", "-q", "--bogus"},
       .request = Request::kUsageError,
       .quiet = true,
       .usage_error = "unknown option '--bogus'"},
      {.argv = {"skerrow", "--helpme"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '--helpme'"},
      {.argv = {"skerrow", "-H"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '-H'"},
      {.argv = {"skerrow", "-qh"}, .request = Request::kHelp, .quiet = true},
      {.argv = {"skerrow", "-qp", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg",
       .preview = true},
      {.argv = {"skerrow", "-pq", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg",
       .preview = true},
      {.argv = {"skerrow", "-qx", "bbs.cfg"},
       .request = Request::kUsageError,
       .quiet = true,
       .usage_error = "unknown option '-x'"},
      {.argv = {"skerrow", "--prev", "--q", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg",
       .preview = true},
      {.argv = {"skerrow", "--vers"}, .request = Request::kVersion},
      {.argv = {"skerrow", "--he"}, .request = Request::kHelp},
      {.argv = {"skerrow", "--quiet=yes", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "option '--quiet' takes no argument"},
      {.argv = {"skerrow", "--bogus=1"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '--bogus'"},
      {.argv = {"skerrow", "--", "bbs.cfg"}, .request = Request::kRun, .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "-p", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .preview = true},
      {.argv = {"skerrow", "--preview", "-q", "--color=never", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg",
       .preview = true,
       .colours = Colours::kNever},
      {.argv = {"skerrow", "--color=always", "-p", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .preview = true,
       .colours = Colours::kAlways},
      {.argv = {"skerrow", "--color", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .colours = Colours::kAlways},
      {.argv = {"skerrow", "--color=always", "--color=auto", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "--col=never", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .colours = Colours::kNever},
      {.argv = {"skerrow", "--color", "never", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "never",
       .colours = Colours::kAlways},
      {.argv = {"skerrow", "--form", "ansi", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kAnsi},
      {.argv = {"skerrow", "--color=sometimes", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "invalid argument 'sometimes' for '--color' (auto, always or never)"},
      {.argv = {"skerrow", "--colour", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "unknown option '--colour'"},
      {.argv = {"skerrow", "--c", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "option '--c' is ambiguous; possibilities: '--check' '--color'"},
      {.argv = {"skerrow", "--c=x", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error = "option '--c=x' is ambiguous; possibilities: '--check' '--color'"},
      {.argv = {"skerrow", "--format=ansi", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kAnsi},
      {.argv = {"skerrow", "--format", "plain", "-q", "bbs.cfg"},
       .request = Request::kRun,
       .quiet = true,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kPlain},
      {.argv = {"skerrow", "--format=pipe", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kPipe},
      {.argv = {"skerrow", "--format=pcboard", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kPcboard},
      {.argv = {"skerrow", "--format", "json", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg",
       .format = BulletinFormat::kJson},
      {.argv = {"skerrow", "--format=plain", "--format=codes", "bbs.cfg"},
       .request = Request::kRun,
       .config_path = "bbs.cfg"},
      {.argv = {"skerrow", "--format=ANSI", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error =
           "invalid argument 'ANSI' for '--format' (codes, pcboard, ansi, plain, pipe or json)"},
      {.argv = {"skerrow", "--format"},
       .request = Request::kUsageError,
       .usage_error =
           "option '--format' needs an argument (codes, pcboard, ansi, plain, pipe or json)"},
      {.argv = {"skerrow", "--format=", "bbs.cfg"},
       .request = Request::kUsageError,
       .usage_error =
           "invalid argument '' for '--format' (codes, pcboard, ansi, plain, pipe or json)"},
  };
  for (const Case& c : cases) {
    std::string line;
    // The words joined by spaces label a failure, since the rows have no names of their own.
    for (const char* word : c.argv) line += std::string(word) + " ";
    const CommandLine parsed = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(parsed.request, c.request) << line;
    EXPECT_EQ(parsed.quiet, c.quiet) << line;
    // The parsed path is null when none was given. It is turned into an empty string first,
    // because comparing a std::string with a null pointer is undefined.
    EXPECT_EQ(parsed.config_path ? parsed.config_path : "", c.config_path) << line;
    // Checked for every request, so a row that expects no error also proves that no message was
    // left behind.
    EXPECT_EQ(parsed.usage_error, c.usage_error) << line;
    EXPECT_EQ(parsed.preview, c.preview) << line;
    EXPECT_EQ(parsed.colours, c.colours) << line;
    EXPECT_EQ(parsed.format, c.format) << line;
  }
}

// kAlways and kNever settle the matter alone, whatever the terminal and `no_color` say. Only kAuto
// looks at both, and needs a colour terminal and a `no_color` that is null or empty.
TEST(PreviewInColour, AutoMeansAColourTerminalThatNoColorDoesNotTurnOff) {
  struct Case {
    Colours colours;
    bool to_colour_terminal;
    // Null means unset. An empty string counts the same, so with kAuto on a colour terminal `""`
    // still gives colour while `"1"` turns it off.
    const char* no_color;
    bool coloured;
  };
  const Case cases[] = {
      {Colours::kAuto, true, nullptr, true}, {Colours::kAuto, false, nullptr, false},
      {Colours::kAuto, true, "1", false},    {Colours::kAuto, true, "", true},
      {Colours::kAlways, false, "1", true},  {Colours::kNever, true, nullptr, false},
  };
  // The failure text writes a null `no_color` as `(unset)`, to keep it apart from the empty
  // string, which prints as nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewInColour(c.colours, c.to_colour_terminal, c.no_color), c.coloured)
        << static_cast<int>(c.colours) << " " << c.to_colour_terminal << " "
        << (c.no_color ? c.no_color : "(unset)");
  }
}

TEST(CommandLineTexts, EndWithALineEndAndFitEightyColumns) {
  for (const std::string_view text : {UsageText(), VersionText()}) {
    // The loop below measures only what a line end closes, so this check is also what ensures that
    // no unmeasured text follows the last one.
    EXPECT_TRUE(text.ends_with('\n'));
    std::size_t start = 0;
    // `start` moves past the line end before the next search uses it. For "ab\ncd\n" the pairs of
    // start and end are 0 and 2, then 3 and 5, and the search from 6 finds nothing and ends the
    // loop.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
      // The length is in bytes and leaves out the line end, so a line of exactly 80 passes.
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
  }
  // The space belongs to the check: the name alone on its line would fail, as something has to
  // follow it there.
  EXPECT_TRUE(VersionText().starts_with("skerrow "));
}

}  // namespace
}  // namespace skerrow
