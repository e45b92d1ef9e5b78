// Reading a text file in the DOS manner, a character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_stream.h"
#include "text/text_buffer.h"

namespace skerrow {

/// A buffered text-mode input stream: every CR byte is dropped wherever it stands, and a
/// Ctrl-Z byte ends the stream for good. Once the stream has ended (at Ctrl-Z, at the end of the
/// source or on a read error) every later read meets the end as well.
class TextReader {
 public:
  static constexpr int kEnd = -1;

  explicit TextReader(ByteSource& source, std::size_t buffer_size = TextBuffer::kDefaultSize)
      : buffer_(source, buffer_size) {}

  /// The next character as 0 to 255, or kEnd.
  int Get() {
    return GetUntil([](int) { return true; });
  }

  /// Reads characters as Get() does until `stop(c)` is true for one, and returns that one; kEnd
  /// when the stream ends first. `stop` sees every character read, in order.
  template <class Stop>
  int GetUntil(Stop stop) {
    // Straight through the buffer, with the position in a local: `stop` may store characters
    // anywhere, which would otherwise make the position be reloaded for each one.
    do {
      const std::string_view unread = buffer_.Unread();
      for (const char* p = unread.data(); p != unread.data() + unread.size();) {
        const char c = *p++;
        if (c == TextBuffer::kCarriageReturn) continue;
        if (c == TextBuffer::kCtrlZ) {
          buffer_.EndHere();
          return kEnd;
        }
        if (stop(static_cast<unsigned char>(c))) {
          buffer_.Consume(static_cast<std::size_t>(p - unread.data()));
          return static_cast<unsigned char>(c);
        }
      }
      buffer_.Consume(unread.size());
    } while (buffer_.Fill());
    return kEnd;
  }

  /// Puts back `c`, the character the last Get() or GetUntil() returned, so that the next read
  /// returns it again. That character is still the last byte read from the buffer, so the
  /// reader just steps back onto it, and the buffer stays whole for the readers that work on
  /// it directly.
  void PutBack(int c) {
    if (c != kEnd) buffer_.StepBack();
  }

  /// The bytes under the stream, for the readers that search them themselves (the word reads):
  /// they drop the CRs and end the stream at a Ctrl-Z as it does.
  TextBuffer& buffer() { return buffer_; }

  /// True when a read of the source failed; the stream then ended early.
  bool failed() const { return buffer_.failed(); }
  /// The source's own description of the failed read.
  const std::string& error() const { return buffer_.error(); }

 private:
  TextBuffer buffer_;
};

}  // namespace skerrow
