#include "text/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace skerrow {
namespace {

// Where a buffer without memory for its bytes points: blank bytes, never filled.
alignas(4096) const char kNoBytes[4096 + 1 + TextBuffer::kSlack] = {};

}  // namespace

TextBuffer::TextBuffer(ByteSource& source, std::size_t size)
    : source_(source),
      buffer_(new (std::align_val_t{kPage},
                   std::nothrow) char[kPage + std::max<std::size_t>(size, 1) + kSlack]),
      bytes_(buffer_ ? buffer_.get() + kPage : const_cast<char*>(kNoBytes) + kPage),
      capacity_(std::max<std::size_t>(size, 1)) {
  if (!buffer_) {
    // A stream that ends at once, as a failed read ends it.
    ended_ = true;
    failed_ = true;
    error_ = "out of memory";
    return;
  }
  // Scans read the slack around the bytes: it is cleared here and after each fill, and the rest
  // of the buffer, which reads write, is left as it is (clearing it costs more than a small
  // log's whole scan).
  std::memset(buffer_.get(), 0, kPage + kSlack);
}

bool TextBuffer::Fill() {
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
  std::memset(bytes_ + filled_, 0, kSlack);
  ++fills_;
  return true;
}

}  // namespace skerrow
