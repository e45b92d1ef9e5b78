// The log as the scan walks it: the bytes of the reader's buffer in blocks of 64, each block's
// masks worked out when first asked for and kept while the walk is in it (those of the block
// after it too, once asked for). Every search here goes on over the buffer's end into the next
// fill, so no rule ever falls back to reading a byte at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/block_masks.h"
#include "scan/grammar.h"
#include "text/text_reader.h"

namespace skerrow::scan {

template <ByteVector V>
class LogCursor {
 public:
  static constexpr int kEnd = TextReader::kEnd;

  explicit LogCursor(TextReader& log) : log_(log) { TakeBuffer(); }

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
    }
  }

  /// The block the walk stands in, its bits of bytes in the buffer, and its masks.
  const char* block() {
    Enter();
    return block_;
  }
  std::uint64_t valid() const { return valid_; }
  const WordMasks& Words() const { return words_[0]; }
  const UploadMasks& Uploads() { return Cached(0, kHaveUploads, uploads_, ClassifyUploads<V>); }
  /// The masks of the block after this one, which must start before limit().
  const WordMasks& NextWords() { return Cached(1, kHaveWords, words_, ClassifyWords<V>); }
  const UploadMasks& NextUploads() { return Cached(1, kHaveUploads, uploads_, ClassifyUploads<V>); }

  /// The masks of the 64 bytes from the walk's place, put together from those of the blocks
  /// they stand in; false where they run past the buffer.
  bool WordWindow(WordMasks& window) {
    const std::uint64_t at = WindowOffset();
    if (at > 64) return false;
    const WordMasks& here = Words();
    if (at == 0) {
      window = here;
      return true;
    }
    const WordMasks& next = NextWords();
    window = {Join(here.white, next.white, at), Join(here.crs, next.crs, at),
              Join(here.ctrl_zs, next.ctrl_zs, at), Join(here.end_letters, next.end_letters, at),
              Join(here.nuls, next.nuls, at)};
    return true;
  }
  /// The same for an upload record: its masks, and the white space and CRs.
  bool UploadWindow(UploadMasks& window, std::uint64_t& white, std::uint64_t& crs) {
    const std::uint64_t at = WindowOffset();
    if (at > 64) return false;
    const UploadMasks& here = Uploads();
    if (at == 0) {
      window = here;
      white = Words().white;
      crs = Words().crs;
      return true;
    }
    const UploadMasks& next = NextUploads();
    window = {Join(here.marks, next.marks, at), Join(here.stem_ends, next.stem_ends, at),
              Join(here.name_ends, next.name_ends, at)};
    white = Join(Words().white, NextWords().white, at);
    crs = Join(Words().crs, NextWords().crs, at);
    return true;
  }

  /// Reads the next fill of the buffer once this one is walked; false at the log's end.
  bool Refill() {
    if (ended_) return false;
    log_.Skip(static_cast<std::size_t>(limit_ - begin_));
    if (!log_.Fill()) {
      ended_ = true;
      return false;
    }
    TakeBuffer();
    return true;
  }

  /// Ends the log at the Ctrl-Z the walk stands on.
  int End() {
    log_.Skip(static_cast<std::size_t>(at_ - begin_));
    log_.EndHere();
    begin_ = limit_ = at_;
    ended_ = true;
    return kEnd;
  }

 private:
  // Bits of have_: for the current block, and shifted by kNext for the block after it.
  static constexpr unsigned kHaveWords = 1, kHaveUploads = 2, kNext = 2;

  // Where the walk stands in its block, or 65 where the 64 bytes from there run past the buffer.
  std::uint64_t WindowOffset() {
    if (limit_ - at_ < 64) return 65;
    Enter();
    return static_cast<std::uint64_t>(at_ - block_);
  }
  // The 64 bits from bit `at` (1 to 63) of `low` on, and the bits of `high` after them.
  static std::uint64_t Join(std::uint64_t low, std::uint64_t high, std::uint64_t at) {
    return low >> at | high << (64 - at);
  }

  template <class Masks, class Classify>
  const Masks& Cached(unsigned which, unsigned bit, Masks (&masks)[2], Classify classify) {
    bit <<= which * kNext;
    if ((have_ & bit) == 0) {
      masks[which] = classify(block_ + 64 * which);
      have_ |= bit;
    }
    return masks[which];
  }

  void TakeBuffer() {
    const std::string_view bytes = log_.Buffered();
    begin_ = at_ = bytes.data();
    limit_ = begin_ + bytes.size();
    block_ = begin_ - 64;
    have_ = 0;
    ++fill_;
    Enter();
  }

  // Makes the block that holds at() the current one; the masks of the block after the old one
  // are kept where that is the new one.
  void Enter() {
    if (static_cast<std::size_t>(at_ - block_) < 64) return;
    const char* const block = begin_ + ((at_ - begin_) & ~std::ptrdiff_t{63});
    if (block == block_ + 64) {
      words_[0] = words_[1];
      uploads_[0] = uploads_[1];
      have_ = (have_ >> kNext) & (kHaveWords | kHaveUploads);
    } else {
      have_ = 0;
    }
    block_ = block;
    const auto in_buffer = static_cast<std::size_t>(limit_ - block_);
    valid_ = in_buffer >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_buffer) - 1;
    // Every walk in a block asks for its words' masks: they are worked out at once.
    Cached(0, kHaveWords, words_, ClassifyWords<V>);
  }

  TextReader& log_;
  const char* begin_ = nullptr;
  const char* limit_ = nullptr;
  const char* at_ = nullptr;
  const char* block_ = nullptr;
  std::uint64_t valid_ = 0;
  unsigned have_ = 0;
  WordMasks words_[2] = {};
  UploadMasks uploads_[2] = {};
  std::uint64_t fill_ = 0;
  bool ended_ = false;
};

}  // namespace skerrow::scan
