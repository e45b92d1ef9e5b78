#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/interrupt.h"

namespace skerrow {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only touch these: plain buffers and flags, no allocation.
char pending_file[PATH_MAX + 64];
volatile sig_atomic_t has_pending_file = 0;
char restore_bytes[256];
volatile sig_atomic_t restore_size = 0;
volatile sig_atomic_t restore_fd = -1;

int guard_depth = 0;
sigset_t mask_before_guard;

void OnInterrupt(int signal_number) {
  if (has_pending_file) unlink(pending_file);
  if (restore_size > 0) {
    ssize_t ignored = write(restore_fd, restore_bytes, static_cast<size_t>(restore_size));
    (void)ignored;
  }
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

void RememberPendingFile(const char* path) {
  InterruptGuard guard;
  const std::size_t n = std::strlen(path);
  if (n >= sizeof pending_file) return;
  std::memcpy(pending_file, path, n + 1);
  has_pending_file = 1;
}

void ForgetPendingFile() { has_pending_file = 0; }

void SetInterruptRestore(int fd, std::string_view bytes) {
  InterruptGuard guard;
  const std::size_t n = bytes.size() < sizeof restore_bytes ? bytes.size() : 0;
  if (n != 0) std::memcpy(restore_bytes, bytes.data(), n);
  restore_fd = fd;
  restore_size = static_cast<sig_atomic_t>(n);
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
