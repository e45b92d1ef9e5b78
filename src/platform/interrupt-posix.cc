#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/interrupt.h"

namespace skerrow {
namespace {

// Every signal whose default action ends the process, but for SIGPIPE (see below) and those
// that cannot be caught.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// The handler may only touch these: plain buffers and flags, no allocation.
char pending_name[NAME_MAX + 1];
volatile sig_atomic_t pending_directory = -1;
volatile sig_atomic_t has_pending_file = 0;
char restore_bytes[256];
volatile sig_atomic_t restore_size = 0;
volatile sig_atomic_t restore_fd = -1;

int guard_depth = 0;
sigset_t mask_before_guard;

void OnInterrupt(int signal_number) {
  CleanUpForAbruptEnd();
  // The handler was installed with SA_RESETHAND: raising again ends the process by this
  // signal once the handler returns and the signal is unblocked.
  raise(signal_number);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kInterrupts) sigaddset(&set, s);
  return set;
}

}  // namespace

void CleanUpForAbruptEnd() {
  if (has_pending_file) unlinkat(pending_directory, pending_name, 0);
  if (restore_size > 0) {
    ssize_t ignored = write(restore_fd, restore_bytes, static_cast<size_t>(restore_size));
    (void)ignored;
  }
}

void InstallInterruptHandlers() {
  signal(SIGPIPE, SIG_IGN);
  for (const int s : kInterrupts) {
    struct sigaction before {};
    sigaction(s, nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_mask = InterruptSet();
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(s, &action, nullptr);
  }
}

void RememberPendingFile(std::intptr_t directory, const char* name) {
  InterruptGuard guard;
  const std::size_t n = std::strlen(name);
  if (n >= sizeof pending_name) return;
  std::memcpy(pending_name, name, n + 1);
  pending_directory = static_cast<sig_atomic_t>(directory);
  has_pending_file = 1;
}

void ForgetPendingFile() { has_pending_file = 0; }

void SetInterruptRestore(std::intptr_t handle, std::string_view bytes) {
  InterruptGuard guard;
  const std::size_t n = bytes.size() < sizeof restore_bytes ? bytes.size() : 0;
  if (n != 0) std::memcpy(restore_bytes, bytes.data(), n);
  restore_fd = static_cast<sig_atomic_t>(handle);
  restore_size = static_cast<sig_atomic_t>(n);
}

void IgnoreInterrupts() {
  // Setting a signal to be ignored also drops it where it is pending already.
  for (const int s : kInterrupts) signal(s, SIG_IGN);
}

InterruptGuard::InterruptGuard() {
  if (guard_depth++ == 0) {
    const sigset_t set = InterruptSet();
    sigprocmask(SIG_BLOCK, &set, &mask_before_guard);
  }
}

InterruptGuard::~InterruptGuard() {
  if (--guard_depth == 0) sigprocmask(SIG_SETMASK, &mask_before_guard, nullptr);
}

}  // namespace skerrow
