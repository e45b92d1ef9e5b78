// Descriptors, writing and the system's reasons on POSIX, shared by the platform's files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace skerrow {

/// The system's text for the errno value `error`.
inline std::string Reason(int error) { return std::strerror(error); }

/// Writes all `size` bytes to `fd`, riding over interrupted and partial writes. On failure
/// returns false with errno's value in `error`.
bool WriteAll(int fd, const char* bytes, std::size_t size, int* error);

/// An open file descriptor, closed with it; -1 when none.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace skerrow
