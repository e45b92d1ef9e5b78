#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/interrupt.h"
#include "platform/job_control-posix.h"
#include "platform/posix_io.h"
#include "platform/terminal.h"

namespace skerrow {
namespace {

// CAN: a terminal drops the escape sequence it is in the middle of, so bytes written after an
// interrupt that cut a sequence in two are read as they are meant.
constexpr char kCancelSequence = '\x18';

class TtyTerminal final : public Terminal {
 public:
  // `fd` is written as usual; `restore_fd`, the same terminal opened apart without waiting, is
  // where an interrupt writes, so that a terminal whose output is stopped (Ctrl-S) cannot hold
  // the end of the run up.
  TtyTerminal(int fd, int restore_fd) : fd_(fd), restore_fd_(restore_fd) {}
  ~TtyTerminal() override {
    SetInterruptRestore(-1, {});
    SetStopRedraw(-1, {});
    close(fd_);
    if (restore_fd_ >= 0) close(restore_fd_);
  }

  // Not held against interrupts, only against stops: those wait for a write to a stopped
  // terminal to end (Ctrl-Q), so that what is drawn again after one is what was shown. In the
  // background the terminal is not the run's: nothing is written there.
  bool Write(const char* bytes, std::size_t size) override {
    StopGuard guard;
    if (!InForeground()) {
      missed_ = true;
      return true;
    }
    return WriteAll(fd_, bytes, size, &error_);
  }
  bool Draw(std::string_view bytes, std::string_view redraw) override {
    StopGuard guard;
    const bool written = Write(bytes.data(), bytes.size());
    SetStopRedraw(fd_, redraw);
    return written;
  }
  bool TakeScreenLost() override {
    const bool lost = skerrow::TakeScreenLost();
    return std::exchange(missed_, false) || lost;
  }
  std::string Error() const override { return std::strerror(error_); }
  TerminalSize Size() const override {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
  }
  void SetRestore(std::string_view bytes) override {
    if (bytes.empty() || restore_fd_ < 0) {
      SetInterruptRestore(-1, {});
      return;
    }
    SetInterruptRestore(restore_fd_, kCancelSequence + std::string(bytes));
  }

 private:
  bool InForeground() const {
    const pid_t group = tcgetpgrp(fd_);
    return group < 0 || group == getpgrp();
  }

  int fd_;
  int restore_fd_;
  int error_ = 0;
  bool missed_ = false;
};

}  // namespace

bool CanPlaceCursor(const char* term) {
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Terminal> OpenTerminal() {
  if (!CanPlaceCursor(std::getenv("TERM"))) return nullptr;
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  const int restore_fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return std::make_unique<TtyTerminal>(fd, restore_fd);
}

std::unique_ptr<ByteSink> OpenConsoleText() { return nullptr; }

}  // namespace skerrow
