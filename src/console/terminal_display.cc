#include "console/terminal_display.h"

#include <algorithm>

#include "console/renderer.h"

namespace skerrow {

namespace {

// A size the terminal cannot tell counts as the whole screen.
int OrWholeScreen(int cells, int whole) { return cells > 0 ? std::min(cells, whole) : whole; }

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal, bool quiet)
    : terminal_(terminal),
      columns_(OrWholeScreen(terminal.Size().columns, Screen::kColumns)),
      rows_(OrWholeScreen(terminal.Size().rows, Screen::kRows)),
      quiet_(quiet) {}

void TerminalDisplay::Show(const Screen& screen) {
  if (finished_) return;
  if (!shown_) terminal_.SetRestore(kHandBackTerminal);
  if (terminal_.TakeScreenLost()) shown_.reset();
  const std::string bytes = RenderChanges(shown_ ? &*shown_ : nullptr, screen, columns_, rows_);
  // A terminal that has gone away is no reason to stop making the bulletin.
  terminal_.Draw(bytes, RenderChanges(nullptr, screen, columns_, rows_));
  shown_ = screen;
}

void TerminalDisplay::Bell() {
  if (!finished_ && !quiet_) terminal_.Write("\a", 1);
}

void TerminalDisplay::Finish() {
  if (finished_) return;
  finished_ = true;
  // A run that never drew anything leaves the terminal untouched.
  if (shown_) terminal_.Draw(kHandBackTerminal, {});
  terminal_.SetRestore({});
}

}  // namespace skerrow
