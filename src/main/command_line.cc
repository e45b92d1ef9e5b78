/*
 * Turns the argument words into one CommandLine, and holds the colour decision and the fixed texts
 * that go with the options. ParseCommandLine sends each option word to ReadLong or ReadShort;
 * these look it up in one table and pass the entry to Take, which stores the result. The request
 * field is also the loop's signal: while it is still kMissingConfig reading goes on, and any other
 * value ends it at once. Errors travel the same way, as a request with a message, and nothing is
 * printed here.
 */
#include "main/command_line.h"

#include <array>
#include <vector>

namespace skerrow {

namespace {

// The options, read as getopt_long reads them: short ones alone or grouped ("-qp"), long ones
// whole or by an unambiguous start ("--prev"), a value after '=' or, for one that needs a
// value, as the next argument; before CONFIG or after it, up to "--".
enum class Option { kPreview, kCheck, kQuiet, kHelp, kVersion, kColor, kFormat, kLogFormat };
enum class Value { kNone, kOptional, kRequired };

// An entry whose value is kNone leaves `values` empty, as no message about a bad value is made for
// it.
struct OptionSpec {
  Option option;
  char short_name;  // '\0' for none
  std::string_view long_name;
  Value value;
  std::string_view values;  // for a message: "auto, always or never"
};

// The long names decide which shortenings work: "--c" starts both check and color and is
// ambiguous, while "--co" can only be color. A new name can therefore make a shortening that works
// today ambiguous. Possibilities are listed in this order.
constexpr std::array<OptionSpec, 8> kOptions = {{
    {Option::kPreview, 'p', "preview", Value::kNone, {}},
    {Option::kCheck, 'n', "check", Value::kNone, {}},
    {Option::kQuiet, 'q', "quiet", Value::kNone, {}},
    {Option::kHelp, 'h', "help", Value::kNone, {}},
    {Option::kVersion, '\0', "version", Value::kNone, {}},
    {Option::kColor, '\0', "color", Value::kOptional, "auto, always or never"},
    {Option::kFormat, '\0', "format", Value::kRequired,
     "codes, pcboard, ansi, plain, pipe or json"},
    {Option::kLogFormat, '\0', "log-format", Value::kRequired,
     "callers, synchronet, mystic, wwiv, renegade, icyboard or enigma"},
}};

// Setting the request is what stops the parsing, so callers only have to return after this.
void UsageError(CommandLine& line, std::string message) {
  line.request = Request::kUsageError;
  line.usage_error = std::move(message);
}

// The options that `name` ("prev") names: the one it names in full, or every one it starts.
std::vector<const OptionSpec*> LongOptions(std::string_view name) {
  // The pointers lead into the constant table, so they stay valid after the call.
  std::vector<const OptionSpec*> found;
  for (const OptionSpec& spec : kOptions) {
    // A full name wins over longer names that it also starts, and drops whatever was collected
    // before it.
    if (spec.long_name == name) return {&spec};
    // Every name starts with the empty text, so without the first test "--=x" would be reported as
    // ambiguous rather than unknown.
    if (!name.empty() && spec.long_name.starts_with(name)) found.push_back(&spec);
  }
  return found;
}

const OptionSpec* ShortOption(char name) {
  for (const OptionSpec& spec : kOptions) {
    // The '\0' of an entry without a short name matches nothing, because the words come from C
    // strings and hold no NUL.
    if (spec.short_name == name) return &spec;
  }
  return nullptr;
}

// Takes `spec` with `value` (null when none was given) into `line`.
void Take(const OptionSpec& spec, const char* value, CommandLine& line) {
  const std::string_view given = value == nullptr ? "always" : value;
  switch (spec.option) {
    case Option::kPreview:
      line.preview = true;
      return;
    case Option::kCheck:
      line.check = true;
      return;
    case Option::kQuiet:
      line.quiet = true;
      return;
    case Option::kHelp:
      line.request = Request::kHelp;
      return;
    case Option::kVersion:
      line.request = Request::kVersion;
      return;
    case Option::kColor:
      // A known value stores and returns; an unknown one falls to the break and so to the shared
      // message at the end.
      if (given == "auto") return void(line.colours = Colours::kAuto);
      if (given == "always") return void(line.colours = Colours::kAlways);
      if (given == "never") return void(line.colours = Colours::kNever);
      break;
    case Option::kFormat:
      line.format_given = true;
      if (given == "codes") return void(line.format = BulletinFormat::kCodes);
      if (given == "pcboard") return void(line.format = BulletinFormat::kPcboard);
      if (given == "ansi") return void(line.format = BulletinFormat::kAnsi);
      if (given == "plain") return void(line.format = BulletinFormat::kPlain);
      if (given == "pipe") return void(line.format = BulletinFormat::kPipe);
      if (given == "json") return void(line.format = BulletinFormat::kJson);
      break;
    case Option::kLogFormat:
      if (const std::optional<LogFormat> format = LogFormatNamed(given)) {
        return void(line.log_format = *format);
      }
      break;
  }
  UsageError(line, "invalid argument '" + std::string(given) + "' for '--" +
                       std::string(spec.long_name) + "' (" + std::string(spec.values) + ")");
}

// Reads the long option `word` ("--name" or "--name=value"); `next` is the argument after it,
// which a value it needs is taken from, and `used_next` says whether it was.
void ReadLong(std::string_view word, const char* next, bool& used_next, CommandLine& line) {
  const std::size_t equals = word.find('=');
  // For "--color=never" the '=' is at 7, so the name is the 5 characters from 2 on, "color". The
  // leading "--" keeps `equals` at 2 or more.
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
  const std::vector<const OptionSpec*> named = LongOptions(name);
  const std::string given = "'" + std::string(word.substr(0, equals)) + "'";
  if (named.empty()) {
    UsageError(line, "unknown option " + given);
    return;
  }
  if (named.size() > 1) {
    std::string possibilities;
    for (const OptionSpec* option : named) {
      possibilities += " '--" + std::string(option->long_name) + "'";
    }
    // As getopt_long says it: the word whole, its value too.
    UsageError(line,
               "option '" + std::string(word) + "' is ambiguous; possibilities:" + possibilities);
    return;
  }
  const OptionSpec* spec = named.front();
  const std::string shown = "'--" + std::string(spec->long_name) + "'";
  if (equals != std::string_view::npos) {
    if (spec->value == Value::kNone) {
      UsageError(line, "option " + shown + " takes no argument");
      return;
    }
    // `word` views a whole argument, so the rest after '=' ends at the argument's own NUL.
    // "--color=" gives an empty value, not a null one, and is refused as invalid.
    Take(*spec, word.data() + equals + 1, line);
    return;
  }
  if (spec->value == Value::kRequired) {
    if (next == nullptr) {
      UsageError(line,
                 "option " + shown + " needs an argument (" + std::string(spec->values) + ")");
      return;
    }
    // The next argument is taken whatever it looks like: in "--format -q" the "-q" is the value,
    // and is then refused as a format.
    used_next = true;
    Take(*spec, next, line);
    return;
  }
  // An optional value counts only after '='. In "--color never" the colour is always, and "never"
  // is left to be read as CONFIG.
  Take(*spec, nullptr, line);
}

// Reads the short options grouped in `word` ("-qp").
void ReadShort(std::string_view word, CommandLine& line) {
  for (const char name : word.substr(1)) {
    const OptionSpec* spec = ShortOption(name);
    if (spec == nullptr) {
      UsageError(line, "unknown option '-" + std::string(1, name) + "'");
      return;
    }
    // No option with a short name takes a value, so there is never one to pass on.
    Take(*spec, nullptr, line);
    // Help ends the group as well as the loop: "-hx" shows the help, while "-xh" reports the
    // unknown x.
    if (line.request == Request::kHelp) return;
  }
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!options_ended && word == "--") {
      options_ended = true;
      continue;
    }
    // The first argument that is not an option is CONFIG, wherever it stands; any later one is
    // ignored.
    if (options_ended || word.size() < 2 || word.front() != '-') {
      if (line.config_path == nullptr) line.config_path = argv[i];
      continue;
    }
    if (word.starts_with("--")) {
      bool used_next = false;
      ReadLong(word, i + 1 < argc ? argv[i + 1] : nullptr, used_next, line);
      if (used_next) ++i;
    } else {
      ReadShort(word, line);
    }
    // CONFIG alone does not change the request, so options after it are still read.
    if (line.request != Request::kMissingConfig) return line;
  }
  // Checked after the loop, so the order of the two does not matter, and a --help beside them
  // still wins.
  if (line.preview && line.check) {
    UsageError(line, "'--check' and '--preview' cannot be given together");
    return line;
  }
  // Without a path the request stays kMissingConfig, even when options were given.
  if (line.config_path != nullptr) line.request = Request::kRun;
  return line;
}

bool PreviewInColour(Colours colours, bool to_colour_terminal, const char* no_color) {
  switch (colours) {
    case Colours::kAlways:
      return true;
    case Colours::kNever:
      return false;
    case Colours::kAuto:
      break;
  }
  // An empty NO_COLOR counts as not set. It weighs only under kAuto, as an explicit always or
  // never has returned by now.
  const bool asked_for_none = no_color != nullptr && *no_color != '\0';
  return to_colour_terminal && !asked_for_none;
}

// The text is written by hand, so a change to kOptions, to the accepted values or to the exit
// statuses has to be made here too.
std::string_view UsageText() {
  return "Usage: skerrow [OPTION]... CONFIG\n"
         "Writes the BBS bulletin of the last 15 good uploads, read from the callers log.\n"
         "\n"
         "CONFIG is a text file: line 1 the BBS name, then the path of the callers log\n"
         "and the path of the bulletin to write.\n"
         "\n"
         "Options:\n"
         "  -p, --preview       show the bulletin on standard output as callers will see\n"
         "                      it (with --format, that format's bytes), and write no\n"
         "                      file\n"
         "  -n, --check         do all a run does but replace the bulletin: check the\n"
         "                      configuration, the log and the bulletin's place, and\n"
         "                      change nothing\n"
         "      --color[=WHEN]  colours in the preview: auto (the default: on a colour\n"
         "                      terminal, unless NO_COLOR is set), always (also --color\n"
         "                      alone) or never\n"
         "      --format=FORMAT the bulletin's format: codes (the default: with the\n"
         "                      BBS's @X codes), pcboard (codes with @POFF@), ansi\n"
         "                      (an ANSI display file, .ANS), pipe (with |16|07 colour\n"
         "                      codes), plain (text alone, .ASC) or json (the uploads,\n"
         "                      for web pages)\n"
         "      --log-format=NAME\n"
         "                      the log's format: callers (the default: the callers\n"
         "                      log), synchronet, mystic, wwiv, renegade, icyboard or\n"
         "                      enigma\n"
         "  -q, --quiet         no warnings on standard error (errors are still\n"
         "                      reported), and no bell or tone\n"
         "  -h, --help          show this help and exit\n"
         "      --version       show the version and exit\n"
         "      --              end of options: no argument after it is an option\n"
         "\n"
         "Exit status:\n"
         "  0  the bulletin was written (or shown)\n"
         "  1  no CONFIG given, or a usage error\n"
         "  2  the configuration file is unreadable or incomplete\n"
         "  3  the callers log is unreadable, or the way to it is refused\n"
         "  4  the bulletin was not written (the old one is left as it was)\n"
         "  5  this help, the version or the preview could not be written\n";
}

// SKERROW_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
std::string_view VersionText() {
  return "skerrow " SKERROW_VERSION
         "\n"
         "Copyright (C) 2026 the skerrow maintainers.\n"
         "License MIT: the LICENSE file that comes with skerrow.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace skerrow
