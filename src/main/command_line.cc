#include "main/command_line.h"

namespace skerrow {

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
    } else if (word == "-h" || word == "--help") {
      line.request = Request::kHelp;
      return line;
    } else if (word == "--version") {
      line.request = Request::kVersion;
      return line;
    } else if (word.size() > 1 && word.front() == '-') {
      line.request = Request::kUnknownOption;
      line.unknown_option = word;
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
         "  -q, --quiet    no warnings on standard error (errors are still reported)\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "      --         end of options: the next argument is CONFIG\n"
         "\n"
         "Exit status: 0 bulletin written; 1 no CONFIG given, or an unknown option;\n"
         "2 configuration file unreadable or incomplete; 3 callers log unreadable;\n"
         "4 bulletin not written (the old one is left as it was); 5 this help or the\n"
         "version could not be written.\n";
}

std::string_view VersionText() { return "skerrow " SKERROW_VERSION "\n"; }

}  // namespace skerrow
