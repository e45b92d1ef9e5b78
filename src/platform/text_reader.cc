/*
 * Refills one buffer from a byte source, block by block, and treats the first end or error as
 * final.
 */
#include "platform/text_reader.h"

#include <algorithm>

namespace skerrow {

// A size of 0 becomes 1, as a read into no room would look like the end.
TextReader::TextReader(ByteSource& source, std::size_t buffer_size)
    : source_(source),
      buffer_(new (
          std::align_val_t{kPage}) char[kPage + std::max<std::size_t>(buffer_size, 1) + kSlack]()),
      bytes_(buffer_.get() + kPage),
      capacity_(std::max<std::size_t>(buffer_size, 1)) {}

bool TextReader::Fill() {
  if (ended_) return false;
  const long n = source_.Read(bytes_, capacity_);
  if (n <= 0) {
    ended_ = true;
    if (n < 0) {
      failed_ = true;
      error_ = source_.Error();
    }
    return false;
  }
  next_ = 0;
  filled_ = static_cast<std::size_t>(n);
  ++fills_;
  return true;
}

}  // namespace skerrow
