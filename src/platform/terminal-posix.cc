#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/interrupt.h"
#include "platform/posix_io.h"
#include "platform/terminal.h"

namespace skerrow {
namespace {

class TtyTerminal final : public Terminal {
 public:
  explicit TtyTerminal(int fd) : fd_(fd) {}
  ~TtyTerminal() override {
    SetInterruptRestore(-1, {});
    close(fd_);
  }

  bool Write(const char* bytes, std::size_t size) override {
    InterruptGuard whole;
    return WriteAll(fd_, bytes, size, &error_);
  }
  std::string Error() const override { return std::strerror(error_); }
  TerminalSize Size() const override {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
  }
  void SetRestore(std::string_view bytes) override { SetInterruptRestore(fd_, bytes); }

 private:
  int fd_;
  int error_ = 0;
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
  return std::make_unique<TtyTerminal>(fd);
}

}  // namespace skerrow
