// The log as the scan walks it: the bytes of the reader's buffer in blocks of 64, each block's
// masks worked out when first asked for and kept while the walk is in it. Every search here
// goes on over the buffer's end into the next fill, so no rule ever falls back to reading a
// byte at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/block_masks.h"
#include "scan/grammar.h"
#include "text/text_buffer.h"

namespace skerrow::scan {

// A block with the rest of an upload mark after it, and a record's window with a piece of a
// word after it, are read whole at the buffer's end: the buffer keeps that many bytes readable
// past it.
static_assert(TextBuffer::kSlack >= 64 + grammar::kUploadMark.size(),
              "a block at the buffer's end is read whole, with the word after it");

/// What a Seek() that keeps nothing of the bytes it passes over hands them to.
inline void PassOver(const char*, unsigned, unsigned) {}

template <ByteVector V>
class LogCursor {
 public:
  static constexpr int kEnd = -1;

  explicit LogCursor(TextBuffer& log) : log_(log) { TakeBuffer(); }

  /// Where the walk stands, in the current buffer [begin(), limit()].
  const char* at() const { return at_; }
  const char* begin() const { return begin_; }
  const char* limit() const { return limit_; }
  /// Counts the fills walked: the bytes of the buffer change only when it changes.
  std::uint64_t fill() const { return fill_; }
  /// Moves to `to`, in the current buffer.
  void MoveTo(const char* to) { at_ = to; }
  /// Past the byte the walk stands on.
  void Step() { ++at_; }

  /// The byte the walk stands on, CRs passed over (and the buffer read on), or kEnd at a
  /// Ctrl-Z or the log's end.
  int Peek() {
    for (;;) {
      if (at_ == limit_ && !Refill()) return kEnd;
      const char c = *at_;
      if (c == grammar::kCarriageReturn) {
        ++at_;
      } else if (c == grammar::kCtrlZ) {
        return End();
      } else {
        return static_cast<unsigned char>(c);
      }
    }
  }

  /// Moves on to the first byte from here that `mask(*this)` marks in the current block (asked
  /// once per block, in order), passing over the bytes before it: `passed(block, from, to)` for
  /// each piece, within one block. Returns that byte, or kEnd at a Ctrl-Z, which the mask must
  /// mark too, or at the log's end.
  template <class Mask, class Passed>
  int Seek(Mask mask, Passed passed) {
    for (;;) {
      if (const int found = SeekInBlock(mask, passed); found != kNotInBlock) return found;
    }
  }

  /// Seek() in the block the walk stands in alone: kNotInBlock, with the walk at the block's end,
  /// where the mask marks nothing there from the walk on.
  static constexpr int kNotInBlock = -2;
  template <class Mask, class Passed>
  int SeekInBlock(Mask mask, Passed passed) {
    if (at_ == limit_ && !Refill()) return kEnd;
    Enter();
    const auto from = static_cast<unsigned>(at_ - block_);
    const std::uint64_t found = mask(*this) & valid_ & ~std::uint64_t{0} << from;
    if (found != 0) {
      const auto stop = static_cast<unsigned>(std::countr_zero(found));
      passed(block_, from, stop);
      at_ = block_ + stop;
      return *at_ == grammar::kCtrlZ ? End() : static_cast<unsigned char>(*at_);
    }
    const auto stop = static_cast<unsigned>(64 - std::countl_zero(valid_));
    passed(block_, from, stop);
    at_ = block_ + stop;
    return kNotInBlock;
  }

  /// Moves on to the first block, after the one the walk stands in or at its end, in which
  /// `test` (of a vector, giving a mask) marks a byte, testing each block at once; to limit()
  /// where none in this buffer does.
  template <class Test>
  void SkipBlocksWithout(Test test) {
    const char* next = begin_ + ((at_ - begin_ + 63) & ~std::ptrdiff_t{63});
    for (; next < limit_; next += 64) {
      if (BlockHasAny<V>(next, test)) {
        at_ = next;
        return;
      }
    }
    at_ = limit_;
  }

  /// The block the walk stands in, its bits of bytes in the buffer, and its masks.
  const char* block() {
    Enter();
    return block_;
  }
  std::uint64_t valid() const { return valid_; }
  const WordMasks& Words() {
    if ((have_ & kHaveWords) == 0) {
      words_ = ClassifyWords<V>(block_);
      have_ |= kHaveWords;
    }
    return words_;
  }
  const UploadMasks& Uploads() {
    if ((have_ & kHaveUploads) == 0) {
      uploads_ = ClassifyUploads<V>(block_);
      have_ |= kHaveUploads;
    }
    return uploads_;
  }

  /// True when the last byte before the block the walk stands in, CRs passed over, is white
  /// space (or there is none).
  bool WhiteBeforeBlock() { return WhiteBefore(block()); }

  /// True when `bytes` bytes from the walk's place stand in the buffer, so that a record there
  /// may be read on their masks at once (with 32 more readable after them).
  bool Holds(std::ptrdiff_t bytes) const { return limit_ - at_ >= bytes; }

  /// Reads the next fill of the buffer once this one is walked; false at the log's end.
  bool Refill() {
    if (ended_) return false;
    white_before_fill_ = WhiteBefore(limit_);
    log_.Consume(static_cast<std::size_t>(limit_ - begin_));
    if (!log_.Fill()) {
      ended_ = true;
      return false;
    }
    TakeBuffer();
    return true;
  }

  /// Ends the log at the Ctrl-Z the walk stands on.
  int End() {
    log_.Consume(static_cast<std::size_t>(at_ - begin_));
    log_.EndHere();
    begin_ = limit_ = at_;
    ended_ = true;
    return kEnd;
  }

 private:
  // The bits of have_: which masks of the current block are worked out.
  static constexpr unsigned kHaveWords = 1, kHaveUploads = 2;

  bool WhiteBefore(const char* at) const {
    while (at != begin_ && at[-1] == grammar::kCarriageReturn) --at;
    if (at == begin_) return white_before_fill_;
    return grammar::IsWhite(at[-1]);
  }

  void TakeBuffer() {
    const std::string_view bytes = log_.Unread();
    begin_ = at_ = bytes.data();
    limit_ = begin_ + bytes.size();
    block_ = begin_ - 64;
    have_ = 0;
    ++fill_;
    Enter();
  }

  // Makes the block that holds at() the current one.
  void Enter() {
    if (static_cast<std::size_t>(at_ - block_) < 64) return;
    block_ = begin_ + ((at_ - begin_) & ~std::ptrdiff_t{63});
    have_ = 0;
    const auto in_buffer = static_cast<std::size_t>(limit_ - block_);
    valid_ = in_buffer >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_buffer) - 1;
  }

  TextBuffer& log_;
  const char* begin_ = nullptr;
  const char* limit_ = nullptr;
  const char* at_ = nullptr;
  const char* block_ = nullptr;
  std::uint64_t valid_ = 0;
  unsigned have_ = 0;
  WordMasks words_ = {};
  UploadMasks uploads_ = {};
  std::uint64_t fill_ = 0;
  bool white_before_fill_ = true;  // for the fill's first byte; the log starts as after white space
  bool ended_ = false;
};

}  // namespace skerrow::scan
