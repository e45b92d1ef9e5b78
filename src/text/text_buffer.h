// The raw bytes of a text file in the DOS manner, read from their source a fill at a time: what
// the text-mode readers (TextReader, the callers-log scan) read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace skerrow {

/// The bytes as the source holds them. Every reader of them drops each CR wherever it stands and
/// ends the stream for good at a Ctrl-Z; once the stream has ended (at a Ctrl-Z, at the end of
/// the source or on a read error) no fill reads more. kSlack zero bytes are readable before and
/// after Unread(), so that a reader may load a fixed number of bytes around a place in it and
/// keep only those it needs.
class TextBuffer {
 public:
  static constexpr char kCarriageReturn = '\r';
  static constexpr char kCtrlZ = '\x1a';
  static constexpr std::size_t kSlack = 128;
  static constexpr std::size_t kDefaultSize = 1 << 16;

  /// Reads at most `size` bytes a fill.
  explicit TextBuffer(ByteSource& source, std::size_t size = kDefaultSize);

  /// The bytes of this fill not read yet; empty when used up.
  std::string_view Unread() const { return {bytes_ + next_, filled_ - next_}; }
  /// Marks the first `count` bytes of Unread() as read.
  void Consume(std::size_t count) { next_ += count; }
  /// Makes the last byte read unread again: it is still in the buffer.
  void StepBack() { --next_; }
  /// Reads the next fill once Unread() is used up; false when the stream has ended.
  bool Fill();
  /// How many fills were read: the bytes of the buffer change only with them.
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
