// skerrow CONFIG: writes the BBS's recent-uploads bulletin from its callers log.
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/headless_display.h"
#include "console/progress_screen.h"
#include "console/terminal_display.h"
#include "main/command_line.h"
#include "main/exit_status.h"
#include "main/run.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace skerrow;
  InstallInterruptHandlers();

  StandardStream standard_output(StandardStream::kOutput);
  StandardStream standard_error(StandardStream::kError);
  const CommandLine command_line = ParseCommandLine(argc, argv);
  switch (command_line.request) {
    case Request::kHelp:
    case Request::kVersion: {
      const std::string_view text =
          command_line.request == Request::kHelp ? UsageText() : VersionText();
      return standard_output.Write(text.data(), text.size()) ? kExitSuccess : kExitFailedOutput;
    }
    case Request::kUnknownOption:
      WriteMessageLine(standard_error,
                       "unknown option '" + std::string(command_line.unknown_option) + "'");
      standard_error.Write("Try 'skerrow --help'.\n", 22);
      return kExitNoConfigPath;
    case Request::kMissingConfig:
    case Request::kRun:
      break;
  }

  // The screen is drawn on the process's terminal, whatever standard output is; without one
  // (cron, a BBS event) nothing is drawn, nothing sounds, neither the tones nor the bells, and
  // the messages go to standard error.
  const std::unique_ptr<Terminal> terminal = OpenTerminal();
  HeadlessDisplay headless(standard_error, command_line.quiet);
  std::optional<TerminalDisplay> drawn;
  if (terminal) drawn.emplace(*terminal);
  Display& display = drawn ? static_cast<Display&>(*drawn) : headless;
  const std::unique_ptr<Speaker> speaker =
      terminal ? OpenSpeaker() : std::make_unique<SilentSpeaker>();
  Console console(display, *speaker);

  if (command_line.request == Request::kMissingConfig) {
    ShowMissingArgument(console);
    console.Finish();
    return kExitNoConfigPath;
  }
  const RunOutcome outcome =
      RunSkerrow(command_line.config_path, console, terminal ? &standard_output : nullptr);
  console.Finish();
  if (!outcome.error.empty()) WriteMessageLine(standard_error, outcome.error);
  return outcome.status;
}
