#include "main/command_line.h"

namespace skerrow {

namespace {

// Reads "--color" or "--color=WHEN" into `colours`; false when `word` is neither.
bool ReadColours(std::string_view word, CommandLine& line) {
  if (word == "--color") {
    line.colours = Colours::kAlways;
    return true;
  }
  if (!word.starts_with("--color=")) return false;
  const std::string_view when = word.substr(8);
  if (when == "auto") {
    line.colours = Colours::kAuto;
  } else if (when == "always") {
    line.colours = Colours::kAlways;
  } else if (when == "never") {
    line.colours = Colours::kNever;
  } else {
    line.request = Request::kUsageError;
    line.usage_error =
        "invalid argument '" + std::string(when) + "' for '--color' (auto, always or never)";
  }
  return true;
}

// Reads "--format=FORMAT", or "--format" and FORMAT as the next argument (at `i`, which it
// then passes), into `format`; false when `word` is neither.
bool ReadFormat(std::string_view word, int argc, const char* const* argv, int& i,
                CommandLine& line) {
  std::string_view format;
  if (word == "--format") {
    if (i + 1 >= argc) {
      line.request = Request::kUsageError;
      line.usage_error = "option '--format' needs an argument (codes, ansi or plain)";
      return true;
    }
    format = argv[++i];
  } else if (word.starts_with("--format=")) {
    format = word.substr(9);
  } else {
    return false;
  }
  if (format == "codes") {
    line.format = BulletinFormat::kCodes;
  } else if (format == "ansi") {
    line.format = BulletinFormat::kAnsi;
  } else if (format == "plain") {
    line.format = BulletinFormat::kPlain;
  } else {
    line.request = Request::kUsageError;
    line.usage_error =
        "invalid argument '" + std::string(format) + "' for '--format' (codes, ansi or plain)";
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") {
      if (i + 1 < argc) {
        line.request = Request::kRun;
        line.config_path = argv[i + 1];
      }
      return line;
    }
    if (word == "-q" || word == "--quiet") {
      line.quiet = true;
    } else if (word == "-p" || word == "--preview") {
      line.preview = true;
    } else if (ReadColours(word, line) || ReadFormat(word, argc, argv, i, line)) {
      if (line.request == Request::kUsageError) return line;
    } else if (word == "-h" || word == "--help") {
      line.request = Request::kHelp;
      return line;
    } else if (word == "--version") {
      line.request = Request::kVersion;
      return line;
    } else if (word.size() > 1 && word.front() == '-') {
      line.request = Request::kUsageError;
      line.usage_error = "unknown option '" + std::string(word) + "'";
      return line;
    } else {
      line.request = Request::kRun;
      line.config_path = argv[i];
      return line;
    }
  }
  return line;
}

std::string_view UsageText() {
  return "Usage: skerrow [OPTION]... CONFIG\n"
         "Writes the BBS bulletin of the last 15 good uploads, read from the callers log.\n"
         "\n"
         "CONFIG is a text file: line 1 the BBS name, then the path of the callers log\n"
         "and the path of the bulletin to write.\n"
         "\n"
         "  -p, --preview       show the bulletin on standard output as callers will see\n"
         "                      it, and write no file\n"
         "      --color[=WHEN]  colours in the preview: auto (the default: when standard\n"
         "                      output is a terminal), always or never\n"
         "      --format=FORMAT the bulletin's format: codes (the default: with the\n"
         "                      BBS's @X codes), ansi (an ANSI display file, .ANS) or\n"
         "                      plain (text alone, .ASC)\n"
         "  -q, --quiet         no warnings on standard error (errors are still reported)\n"
         "  -h, --help          show this help and exit\n"
         "      --version       show the version and exit\n"
         "      --              end of options: the next argument is CONFIG\n"
         "\n"
         "Exit status: 0 bulletin written (or shown); 1 no CONFIG given, or an unknown\n"
         "option; 2 configuration file unreadable or incomplete; 3 callers log\n"
         "unreadable; 4 bulletin not written (the old one is left as it was); 5 this\n"
         "help, the version or the preview could not be written.\n";
}

std::string_view VersionText() { return "skerrow " SKERROW_VERSION "\n"; }

}  // namespace skerrow
