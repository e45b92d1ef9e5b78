// What the command line asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readers/log_format.h"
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

/// The command line, read as getopt_long reads it: options before CONFIG or after it, short
/// ones alone or grouped ("-qp"), long ones whole or by an unambiguous start ("--prev"), with a
/// value after '=' ("--color=never"; "--format ansi" too, as --format needs one); "--" ends
/// them, a lone "-" is a path. Plain arguments after CONFIG are ignored.
struct CommandLine {
  Request request = Request::kMissingConfig;
  /// "-q" or "--quiet": no warnings on standard error.
  bool quiet = false;
  /// "-p" or "--preview": show the bulletin on standard output instead of writing it.
  bool preview = false;
  /// "-n" or "--check": do everything but replace the bulletin, and change nothing.
  bool check = false;
  /// "--color=auto" (colours when standard output is a terminal), "always" or "never".
  Colours colours = Colours::kAuto;
  /// "--format=FORMAT" or "--format FORMAT": codes (the default), pcboard, ansi,
  /// pipe, plain or json.
  BulletinFormat format = BulletinFormat::kCodes;
  /// Whether "--format" was given: a preview then shows that format's bytes.
  bool format_given = false;
  /// "--log-format=NAME": the format of the log, over the configuration's setting.
  std::optional<LogFormat> log_format;
  /// For kRun, the configuration file's path.
  const char* config_path = nullptr;
  /// For kUsageError, what is wrong: "unknown option '--bogus'".
  std::string usage_error;
};

/// Reads the arguments in order; the first of --help, --version or a usage error decides,
/// wherever it stands before "--".
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// Whether the preview is in colour: `kAuto` means on a terminal that shows colours
/// (`to_colour_terminal`), and never when `no_color` (NO_COLOR, or null) is set and not empty,
/// as ls and grep do.
bool PreviewInColour(Colours colours, bool to_colour_terminal, const char* no_color);

/// The usage text of --help, ending with a line end.
std::string_view UsageText();

/// The text of --version in the GNU shape (name and version, copyright, licence), ending with
/// a line end.
std::string_view VersionText();

}  // namespace skerrow
