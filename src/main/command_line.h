// What the command line asks for.
#pragma once

#include <string>
#include <string_view>

#include "uploads/bulletin_format.h"

namespace skerrow {

/// What a run is asked to do.
enum class Request {
  kMissingConfig,  ///< no configuration path: the missing-argument message
  kHelp,           ///< "-h" or "--help"
  kVersion,        ///< "--version"
  kUsageError,     ///< an unknown option, or an option with a value it does not take
  kRun,            ///< make the bulletin from the configuration at `config_path`
};

/// When a preview is in colour ("--color=WHEN", as in ls and grep).
enum class Colours { kAuto, kAlways, kNever };

/// The command line, read: options stand before CONFIG, "--" ends them, a lone "-" is a path.
/// Arguments after CONFIG are ignored.
struct CommandLine {
  Request request = Request::kMissingConfig;
  /// "-q" or "--quiet": no warnings on standard error.
  bool quiet = false;
  /// "-p" or "--preview": show the bulletin on standard output instead of writing it.
  bool preview = false;
  /// "--color=auto" (colours when standard output is a terminal), "always" or "never".
  Colours colours = Colours::kAuto;
  /// "--format=FORMAT" or "--format FORMAT": codes (the default), ansi or plain.
  BulletinFormat format = BulletinFormat::kCodes;
  /// For kRun, the configuration file's path.
  const char* config_path = nullptr;
  /// For kUsageError, what is wrong: "unknown option '--bogus'".
  std::string usage_error;
};

/// Reads the arguments in order; the first of --help, --version or a usage error decides.
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// The usage text of --help, ending with a line end.
std::string_view UsageText();

/// The version line of --version, ending with a line end.
std::string_view VersionText();

}  // namespace skerrow
