// The display of a run with a terminal: the screen model drawn as it changes.
#pragma once

#include <optional>

#include "console/display.h"
#include "platform/terminal.h"

namespace skerrow {

/// Keeps `terminal` showing what the screen model holds, sending only what changed. A terminal
/// smaller than the screen shows its top-left part; the size is read once, when the display is
/// made. With `quiet`, the bells the screen rings are not written.
class TerminalDisplay final : public Display {
 public:
  explicit TerminalDisplay(Terminal& terminal, bool quiet = false);
  /// Hands the terminal back, also when the run ends early (out of memory).
  ~TerminalDisplay() override { Finish(); }
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;
  /// Shows the changes since the last call (everything, the first time).
  void Show(const Screen& screen) override;
  void Bell() override;
  /// The screen shows the message already.
  void Notify(MessageKind, std::string_view) override {}
  /// Restores the terminal's own colours and puts the cursor at the start of the line below
  /// the model's, where the shell's prompt and any message that follows begin.
  void Finish() override;

 private:
  Terminal& terminal_;
  int columns_;
  int rows_;
  std::optional<Screen> shown_;
  bool quiet_;
  bool finished_ = false;
};

}  // namespace skerrow
