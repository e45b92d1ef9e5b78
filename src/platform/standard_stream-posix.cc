/*
 * Passes bytes and text alike, unchanged, to the chosen descriptor; WriteAll() reports a failure
 * through error_, which Error() later puts into words.
 */
#include <unistd.h>

#include "platform/posix_io.h"
#include "platform/standard_stream.h"

namespace skerrow {

bool StandardStream::Write(const char* bytes, std::size_t size) {
  return WriteAll(which_ == kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes, size, &error_);
}

std::string StandardStream::Error() const { return Reason(error_); }

bool StandardStream::IsTerminal() const {
  return isatty(which_ == kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace skerrow
