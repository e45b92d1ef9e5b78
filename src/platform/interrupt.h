// What an interrupted run (SIGINT, SIGTERM, SIGHUP or the system's equivalent) undoes.
#pragma once

#include <string_view>

namespace skerrow {

/// Installs the interrupt handlers: an interrupt removes the pending temporary file, writes the
/// terminal's restore bytes, and then ends the process by the same signal, so that its status
/// is never success. Signals that were ignored when the run started stay ignored. A closed pipe
/// on standard output makes a failed write there, not the end of the run.
void InstallInterruptHandlers();

/// Until ForgetPendingFile(), an interrupt removes the file at `path` (copied).
void RememberPendingFile(const char* path);
void ForgetPendingFile();

/// An interrupt writes `bytes` (copied; at most 255) to the file descriptor `fd`; an empty
/// `bytes` turns that off.
void SetInterruptRestore(int fd, std::string_view bytes);

/// Holds the interrupts back for its lifetime; one that arrives meanwhile is handled when the
/// guard ends. Used around steps that must not be cut in two.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace skerrow
