/*
 * Loops over write() until the buffer is used up, moving past what each call took; only EINTR is
 * retried.
 */
#include "platform/posix_io.h"

#include <errno.h>

namespace skerrow {

bool WriteAll(int fd, const char* bytes, std::size_t size, int* error) {
  while (size != 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace skerrow
