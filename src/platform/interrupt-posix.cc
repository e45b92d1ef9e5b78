#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/interrupt.h"
#include "platform/job_control-posix.h"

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

// The stops of job control, and what the handler draws after one.
constexpr int kStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};
char redraw_bytes[1 << 15];
volatile sig_atomic_t redraw_size = 0;
volatile sig_atomic_t redraw_fd = -1;
volatile sig_atomic_t screen_lost = 0;

void OnInterrupt(int signal_number) {
  CleanUpForAbruptEnd();
  // The handler was installed with SA_RESETHAND: raising again ends the process by this
  // signal once the handler returns and the signal is unblocked.
  raise(signal_number);
}

template <std::size_t n>
sigset_t SetOf(const int (&signals)[n]) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : signals) sigaddset(&set, s);
  return set;
}

sigset_t InterruptSet() { return SetOf(kInterrupts); }

void WriteWhole(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Whether this process's group has the terminal `fd`: in the background it is not ours to
// write to.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

// Writes the restore bytes through the descriptor that does not wait. A terminal that has not
// taken in what was drawn yet gets a second (up to 20 times 50 ms) before they are given up;
// one whose output is stopped (Ctrl-S) holds nothing up for longer.
void WriteRestoreBytes() {
  const char* bytes = restore_bytes;
  std::size_t size = restore_size > 0 ? static_cast<std::size_t>(restore_size) : 0;
  for (int waits = 0; size > 0 && waits < 20;) {
    const ssize_t n = write(restore_fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{restore_fd, POLLOUT, 0};
      poll(&writable, 1, 50);
      ++waits;
    } else {
      return;
    }
  }
}

// Stops the process as the signal's default action would, and returns when it goes on.
void StopNow(int signal_number) {
  struct sigaction ours {};
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, &ours);
  raise(signal_number);  // blocked in the handler: pending until unblocked below
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &only, &before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal_number, &ours, nullptr);
}

void OnStop(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const int terminal = redraw_fd;
  // Ctrl-Z came from the terminal the run had in the foreground, even when the shell, seeing
  // the rest of the job stop, has taken it back already. A stop sent by a process to a run in
  // the background leaves the terminal, which another job has, alone.
#ifdef SI_KERNEL
  const bool from_terminal = signal_number == SIGTSTP && info != nullptr &&
                             info->si_code == SI_KERNEL;  // the terminal's, not a process's
#else
  const bool from_terminal = signal_number == SIGTSTP && info != nullptr;
#endif
  if (terminal >= 0 && (from_terminal || InForeground(terminal))) WriteRestoreBytes();
  StopNow(signal_number);
  if (terminal >= 0) {
    if (InForeground(terminal) && redraw_size > 0) {
      WriteWhole(terminal, redraw_bytes, static_cast<std::size_t>(redraw_size));
    } else {
      screen_lost = 1;
    }
  }
  errno = saved_errno;
}

// Catches `signal_number` with `action`, unless the run was started with it ignored.
void CatchUnlessIgnored(int signal_number, struct sigaction action) {
  struct sigaction before {};
  sigaction(signal_number, nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void CleanUpForAbruptEnd() {
  if (has_pending_file) unlinkat(pending_directory, pending_name, 0);
  WriteRestoreBytes();
}

void InstallInterruptHandlers() {
  signal(SIGPIPE, SIG_IGN);
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  interrupt.sa_mask = InterruptSet();
  interrupt.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int s : kInterrupts) CatchUnlessIgnored(s, interrupt);
  struct sigaction stop {};
  stop.sa_sigaction = OnStop;
  stop.sa_mask = SetOf(kStops);
  stop.sa_flags = SA_RESTART | SA_SIGINFO;
  for (const int s : kStops) CatchUnlessIgnored(s, stop);
}

void SetStopRedraw(int fd, std::string_view bytes) {
  StopGuard guard;
  const bool fits = bytes.size() <= sizeof redraw_bytes;
  if (fits && !bytes.empty()) std::memcpy(redraw_bytes, bytes.data(), bytes.size());
  redraw_size = static_cast<sig_atomic_t>(fits ? bytes.size() : 0);
  redraw_fd = bytes.empty() ? -1 : fd;
}

bool TakeScreenLost() {
  StopGuard guard;
  const bool lost = screen_lost != 0;
  screen_lost = 0;
  return lost;
}

StopGuard::StopGuard() {
  const sigset_t set = SetOf(kStops);
  sigprocmask(SIG_BLOCK, &set, &before_);
}

StopGuard::~StopGuard() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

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
  StopGuard stops;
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
