// skerrow CONFIG: writes the BBS's recent-uploads bulletin from its callers log.
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_display.h"
#include "console/message_line.h"
#include "console/progress_screen.h"
#include "console/terminal_display.h"
#include "main/command_line.h"
#include "main/exit_status.h"
#include "main/run.h"
#include "platform/command_line_words.h"
#include "platform/interrupt.h"
#include "platform/speaker.h"
#include "platform/standard_stream.h"
#include "platform/terminal.h"

namespace skerrow {
namespace {

int Run(const CommandLine& command_line, StandardStream& standard_output, MessageLines& messages) {
  switch (command_line.request) {
    case Request::kHelp:
    case Request::kVersion: {
      const std::string_view text =
          command_line.request == Request::kHelp ? UsageText() : VersionText();
      StandardStream text_output(StandardStream::kOutput, StandardStream::Content::kText);
      return text_output.Write(text.data(), text.size()) ? kExitSuccess : kExitFailedOutput;
    }
    case Request::kUsageError:
      messages.Write(command_line.usage_error);
      messages.WriteHint("Try 'skerrow --help'.");
      return kExitNoConfigPath;
    case Request::kMissingConfig:
    case Request::kRun:
      break;
  }

  RunOutcome outcome{};
  {
    // The screen is drawn on the process's terminal, whatever standard output is; without one
    // (cron, a BBS event), and for a preview or a check, nothing is drawn, nothing sounds,
    // neither the tones nor the bells, and the messages go to standard error.
    const bool drawn_run = !command_line.preview && !command_line.check;
    const std::unique_ptr<Terminal> terminal = drawn_run ? OpenTerminal() : nullptr;
    HeadlessDisplay headless(messages, command_line.quiet);
    std::optional<TerminalDisplay> drawn;
    // Quiet is quiet: no bell and no tone, with a terminal or without.
    if (terminal) drawn.emplace(*terminal, command_line.quiet);
    Display& display = drawn ? static_cast<Display&>(*drawn) : headless;
    const std::unique_ptr<Speaker> speaker =
        terminal && !command_line.quiet ? OpenSpeaker() : std::make_unique<SilentSpeaker>();
    Console console(display, *speaker);

    if (command_line.request == Request::kMissingConfig) {
      ShowMissingArgument(console);
      console.Finish();
      return kExitNoConfigPath;
    }
    RunOutputs outputs;
    if (command_line.format_given) outputs.format = command_line.format;
    outputs.log_format = command_line.log_format;
    outputs.check = command_line.check;
    if (terminal && !command_line.quiet) outputs.bells = &standard_output;
    std::unique_ptr<ByteSink> console_text;
    if (command_line.preview) {
      // A format asked for is its file's bytes, for a pipe; the view is text for a console.
      outputs.preview_bytes = command_line.format_given;
      if (!outputs.preview_bytes) console_text = OpenConsoleText();
      outputs.preview = console_text ? console_text.get() : &standard_output;
      // A terminal that places the cursor shows colours too.
      const bool to_colour_terminal =
          standard_output.IsTerminal() && CanPlaceCursor(std::getenv("TERM"));
      outputs.preview_colours =
          PreviewInColour(command_line.colours, to_colour_terminal, std::getenv("NO_COLOR"));
    }
    outcome = RunSkerrow(command_line.config_path, console, outputs);
    console.Finish();
  }  // the terminal is handed back whole, its modes too, before the message line
  if (outcome.status != kExitSuccess) {
    messages.Write(outcome.error.empty() ? "out of memory" : outcome.error);
    return outcome.status;
  }
  // What a check found, on standard output, escaped as the messages are; quiet is silent.
  if (!command_line.quiet) {
    StandardStream text_output(StandardStream::kOutput, StandardStream::Content::kText);
    MessageLines report(text_output, text_output.IsTerminal());
    for (const std::string& line : outcome.report) {
      if (!report.Write(line)) {
        messages.Write("cannot write the check's result: " + text_output.Error());
        return kExitFailedOutput;
      }
    }
  }
  return outcome.status;
}

}  // namespace
}  // namespace skerrow

int main(int argc, char** argv) {
  using namespace skerrow;
  InstallInterruptHandlers();
  // Where not even a failure can be thrown for want of memory, the run still ends as a failed
  // step does: nothing left behind, the terminal handed back, one line and the step's status.
  std::set_terminate([] {
    CleanUpForAbruptEnd();
    StandardStream(StandardStream::kError, StandardStream::Content::kText)
        .Write("skerrow: out of memory\n", 23);
    std::_Exit(StatusIfStoppedNow());
  });
  StandardStream standard_output(StandardStream::kOutput);
  StandardStream standard_error(StandardStream::kError, StandardStream::Content::kText);
  MessageLines messages(standard_error, standard_error.IsTerminal());
  try {
    const std::vector<std::string> words = CommandLineWords(argc, argv);
    std::vector<const char*> arguments;
    for (const std::string& word : words) arguments.push_back(word.c_str());
    return Run(ParseCommandLine(static_cast<int>(arguments.size()), arguments.data()),
               standard_output, messages);
  } catch (const std::bad_alloc&) {
    // Before the run has read its configuration: the terminal was handed back on the way here.
    messages.Write("out of memory");
    return kExitConfigFailed;
  }
}
