// Reading a text file in the DOS manner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace skerrow {

/// A buffered text-mode input stream: every CR byte is dropped wherever it stands, and a
/// Ctrl-Z byte ends the stream for good. Once the stream has ended (at Ctrl-Z, at the end of the
/// source or on a read error) every later read meets the end as well.
class TextReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 1 << 16;
  static constexpr int kEnd = -1;
  static constexpr unsigned char kCarriageReturn = 13;
  static constexpr unsigned char kCtrlZ = 26;
  /// Bytes readable before and after Buffered(), so that a scanner may read a fixed number of
  /// bytes around a place in it and keep only those it needs.
  static constexpr std::size_t kSlack = 64;

  explicit TextReader(ByteSource& source, std::size_t buffer_size = kDefaultBufferSize);

  /// The next character as 0 to 255, or kEnd.
  int Get() {
    for (;;) {
      if (next_ == filled_ && !Fill()) return kEnd;
      const auto c = static_cast<unsigned char>(bytes_[next_++]);
      if (c == kCarriageReturn) continue;
      if (c == kCtrlZ) {
        EndHere();
        return kEnd;
      }
      return c;
    }
  }

  /// Reads characters as Get() does until `stop(c)` is true for one, and returns that one; kEnd
  /// when the stream ends first. `stop` sees every character read, in order.
  template <class Stop>
  int GetUntil(Stop stop) {
    // Straight through the buffer, with the position in a local: `stop` may store characters
    // anywhere, which would otherwise make the position be reloaded for each one.
    do {
      const char* const end = bytes_ + filled_;
      for (const char* p = bytes_ + next_; p != end;) {
        const auto c = static_cast<unsigned char>(*p++);
        if (c == kCarriageReturn) continue;
        if (c == kCtrlZ) {
          EndHere();
          return kEnd;
        }
        if (stop(c)) {
          next_ = static_cast<std::size_t>(p - bytes_);
          return c;
        }
      }
      next_ = filled_;
    } while (Fill());
    return kEnd;
  }

  /// Puts back `c`, the character the last Get() or GetUntil() returned, so that the next read
  /// returns it again. That character is still the last byte read from the buffer, so the
  /// reader just steps back onto it, and the buffer stays whole for the readers that work on
  /// it directly.
  void PutBack(int c) {
    if (c != kEnd) --next_;
  }

  // Direct access for scanners that search the buffer themselves. The raw bytes still hold
  // their CRs and a Ctrl-Z; the scanner skips the CRs and ends the stream at a Ctrl-Z.

  /// The raw bytes buffered and not read yet; empty when used up.
  std::string_view Buffered() const { return {bytes_ + next_, filled_ - next_}; }
  /// Marks the first `count` bytes of Buffered() as read.
  void Skip(std::size_t count) { next_ += count; }
  /// Reads more from the source once Buffered() is used up; false when the stream has ended.
  bool Fill();
  /// How many times Fill() has read more: the bytes of the buffer change only when it does.
  std::uint64_t fills() const { return fills_; }
  /// Ends the stream where it stands, as a Ctrl-Z does.
  void EndHere() {
    ended_ = true;
    next_ = filled_;
  }

  /// True when a read of the source failed; the stream then ended early.
  bool failed() const { return failed_; }
  /// The source's own description of the failed read.
  const std::string& error() const { return error_; }

 private:
  ByteSource& source_;
  // The bytes read start a page of their own: on some processors a read into a buffer that
  // starts a few bytes into a page runs several times slower (the copy's loads and stores
  // alias), and where the heap puts a buffer is chance.
  static constexpr std::size_t kPage = 4096;
  struct PageAlignedDelete {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{kPage}); }
  };

  std::unique_ptr<char[], PageAlignedDelete> buffer_;
  char* bytes_;  // where the bytes read start in buffer_, a page in, after the slack before them
  std::size_t capacity_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t fills_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace skerrow
