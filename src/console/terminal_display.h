// The display of a run with a terminal: the screen model drawn as it changes.
#pragma once

#include <optional>

#include "console/display.h"
#include "platform/terminal.h"

namespace skerrow {

/// Keeps `terminal` showing what the screen model holds, sending only what changed.
class TerminalDisplay final : public Display {
 public:
  explicit TerminalDisplay(Terminal& terminal);
  /// Shows the changes since the last call (everything, the first time).
  void Show(const Screen& screen) override;
  void Bell() override;
  /// The screen shows the message already.
  void Notify(std::string_view) override {}
  /// Restores the terminal's own colours; the cursor stays where the model's is.
  void Finish() override;

 private:
  Terminal& terminal_;
  std::optional<Screen> shown_;
  bool finished_ = false;
};

}  // namespace skerrow
