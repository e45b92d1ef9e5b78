#include "console/terminal_display.h"

#include <cstring>

#include "console/renderer.h"

namespace skerrow {

TerminalDisplay::TerminalDisplay(Terminal& terminal) : terminal_(terminal) {}

void TerminalDisplay::Show(const Screen& screen) {
  if (finished_) return;
  if (!shown_) terminal_.SetRestore(kRestoreTerminal);
  const std::string bytes = RenderChanges(shown_ ? &*shown_ : nullptr, screen);
  // A terminal that has gone away is no reason to stop making the bulletin.
  if (!bytes.empty()) terminal_.Write(bytes.data(), bytes.size());
  shown_ = screen;
}

void TerminalDisplay::Bell() {
  if (!finished_) terminal_.Write("\a", 1);
}

void TerminalDisplay::Finish() {
  if (finished_) return;
  finished_ = true;
  // A run that never drew anything leaves the terminal untouched.
  if (shown_) terminal_.Write(kRestoreTerminal, std::strlen(kRestoreTerminal));
  terminal_.SetRestore({});
}

}  // namespace skerrow
