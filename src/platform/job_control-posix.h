// Job control on POSIX: what a stopped run (Ctrl-Z) does to the terminal, and when it goes on.
#pragma once

#include <signal.h>

#include <string_view>

namespace skerrow {

/// Job control. A stop (SIGTSTP from Ctrl-Z, SIGTTIN, SIGTTOU) first hands the terminal
/// back with the restore bytes (see SetInterruptRestore), when the run has it in the foreground,
/// and then stops the process; when it goes on in the foreground, `bytes` (copied) are written
/// to the terminal `fd`: the whole screen again. An empty `bytes` turns that off.
void SetStopRedraw(int fd, std::string_view bytes);

/// True once after the screen could not be drawn again: the run went on in the background.
bool TakeScreenLost();

/// Holds the stops back for its lifetime: around a write to the terminal, so that a stop never
/// cuts an escape sequence in two and the screen drawn again is the one shown.
class StopGuard {
 public:
  StopGuard();
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

 private:
  sigset_t before_;
};

}  // namespace skerrow
