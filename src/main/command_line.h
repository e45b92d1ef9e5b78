// What the command line asks for.
#pragma once

#include <string_view>

namespace skerrow {

/// What a run is asked to do.
enum class Request {
  kMissingConfig,  ///< no argument: the missing-argument message
  kHelp,           ///< "--help" or "-h" as the first argument
  kVersion,        ///< "--version" as the first argument
  kRun,            ///< anything else: the first argument is the configuration path
};

/// Reads the first argument; further arguments are ignored.
Request ParseCommandLine(int argc, const char* const* argv);

/// The usage text of --help, ending with a line end.
std::string_view UsageText();

/// The version line of --version, ending with a line end.
std::string_view VersionText();

}  // namespace skerrow
