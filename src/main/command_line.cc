#include "main/command_line.h"

#include <cstring>

namespace skerrow {

Request ParseCommandLine(int argc, const char* const* argv) {
  if (argc < 2) return Request::kMissingConfig;
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return Request::kHelp;
  if (first == "--version") return Request::kVersion;
  return Request::kRun;
}

std::string_view UsageText() {
  return "Usage: skerrow CONFIG\n"
         "Writes the BBS bulletin of the last 15 good uploads, read from the callers log.\n"
         "\n"
         "CONFIG is a text file: line 1 the BBS name, then the path of the callers log\n"
         "and the path of the bulletin to write.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 bulletin written; 1 no CONFIG given; 2 configuration file\n"
         "unreadable or incomplete; 3 callers log unreadable; 4 bulletin not written\n"
         "(the old one is left as it was).\n";
}

std::string_view VersionText() { return "skerrow " SKERROW_VERSION "\n"; }

}  // namespace skerrow
