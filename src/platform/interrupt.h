// What an interrupted run (SIGINT, SIGTERM, Ctrl-C or the system's equivalent) undoes, and what a
// stopped one (Ctrl-Z) does to the terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace skerrow {

/// Installs the interrupt handlers. Until the bulletin is in place, an interrupt removes the
/// pending temporary file, writes the terminal's restore bytes, and then ends the process by
/// the same signal, so that its status is never success. Signals that were ignored when the run
/// started stay ignored. A closed pipe on standard output makes a failed write there, not the
/// end of the run.
void InstallInterruptHandlers();

/// Until ForgetPendingFile(), an interrupt removes the file `name` (copied) in `directory`:
/// on POSIX an open directory's file descriptor; on Windows, where `name` is the whole path,
/// not used.
void RememberPendingFile(std::intptr_t directory, const char* name);
void ForgetPendingFile();

/// An interrupt writes `bytes` (copied; at most 255) to `handle` (a file descriptor on POSIX, a
/// console handle on Windows); an empty `bytes` turns that off. The write does not wait for a
/// terminal whose output is stopped.
void SetInterruptRestore(std::intptr_t handle, std::string_view bytes);

/// Does what an interrupt does before it ends the process (the pending file removed, the restore
/// bytes written), for an end that cannot unwind: no memory left even to report a failure.
void CleanUpForAbruptEnd();

/// From now on interrupts are ignored: called once the new bulletin is in place, so that the
/// run finishes and reports its success rather than ending "stopped" with the work done.
void IgnoreInterrupts();

/// Holds the interrupts back for its lifetime; one that arrives meanwhile is handled when the
/// guard ends. Used around short steps that must not be cut in two, never around a step that
/// can wait (a write to a terminal, a read of a FIFO).
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace skerrow
