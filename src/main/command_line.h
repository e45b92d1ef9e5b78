// What the command line asks for.
#pragma once

#include <string_view>

namespace skerrow {

/// What a run is asked to do.
enum class Request {
  kMissingConfig,  ///< no configuration path: the missing-argument message
  kHelp,           ///< "-h" or "--help"
  kVersion,        ///< "--version"
  kUnknownOption,  ///< an argument before CONFIG that starts with '-' and is no option
  kRun,            ///< make the bulletin from the configuration at `config_path`
};

/// The command line, read: options stand before CONFIG, "--" ends them, a lone "-" is a path.
/// Arguments after CONFIG are ignored.
struct CommandLine {
  Request request = Request::kMissingConfig;
  /// "-q" or "--quiet": no warnings on standard error.
  bool quiet = false;
  /// For kRun, the configuration file's path.
  const char* config_path = nullptr;
  /// For kUnknownOption, the argument as given.
  std::string_view unknown_option;
};

/// Reads the arguments in order; the first of --help, --version or an unknown option decides.
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// The usage text of --help, ending with a line end.
std::string_view UsageText();

/// The version line of --version, ending with a line end.
std::string_view VersionText();

}  // namespace skerrow
