// skerrow CONFIG: writes the BBS's recent-uploads bulletin from its callers log.
#include <cstdio>

#include "console/console.h"
#include "console/headless_display.h"
#include "console/progress_screen.h"
#include "main/exit_status.h"
#include "main/run.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

int main(int argc, char** argv) {
  using namespace skerrow;
  InstallInterruptHandlers();

  StandardStream standard_output(StandardStream::kOutput);
  StandardStream standard_error(StandardStream::kError);
  HeadlessDisplay display(standard_error);
  SilentSpeaker speaker;
  Console console(display, speaker);

  if (argc < 2) {
    ShowMissingArgument(console);
    console.Finish();
    return kExitNoConfigPath;
  }
  const RunOutcome outcome = RunSkerrow(argv[1], console, standard_output);
  console.Finish();
  if (!outcome.error.empty()) std::fprintf(stderr, "skerrow: %s\n", outcome.error.c_str());
  return outcome.status;
}
