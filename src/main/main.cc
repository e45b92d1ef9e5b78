// skerrow CONFIG: writes the BBS's recent-uploads bulletin from its callers log.
#include <memory>
#include <optional>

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
  const Request request = ParseCommandLine(argc, argv);
  if (request == Request::kHelp || request == Request::kVersion) {
    const std::string_view text = request == Request::kHelp ? UsageText() : VersionText();
    return standard_output.Write(text.data(), text.size()) ? kExitSuccess : kExitFailedOutput;
  }

  // The screen is drawn on the process's terminal, whatever standard output is; without one
  // (cron, a BBS event) nothing is drawn, nothing sounds, and the messages go to standard error.
  const std::unique_ptr<Terminal> terminal = OpenTerminal();
  HeadlessDisplay headless(standard_error);
  std::optional<TerminalDisplay> drawn;
  if (terminal) drawn.emplace(*terminal);
  Display& display = drawn ? static_cast<Display&>(*drawn) : headless;
  const std::unique_ptr<Speaker> speaker =
      terminal ? OpenSpeaker() : std::make_unique<SilentSpeaker>();
  Console console(display, *speaker);

  if (request == Request::kMissingConfig) {
    ShowMissingArgument(console);
    console.Finish();
    return kExitNoConfigPath;
  }
  const RunOutcome outcome = RunSkerrow(argv[1], console, standard_output);
  console.Finish();
  if (!outcome.error.empty()) WriteMessageLine(standard_error, outcome.error);
  return outcome.status;
}
