// A log of another BBS package, read a line at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_stream.h"

namespace skerrow {

/// Two bytes side by side that a line a reader looks for holds: `first`, then a byte from `low`
/// to `high`. The LF before a line stands before its first byte, so {'\n', '@', '@'} marks a
/// line that starts with '@'. Neither byte may be a NUL, nor the second a LF.
struct LinePair {
  char first;
  char low;
  char high;
};

/// Whether NextAtEndOfFill() passes over the lines before the end of each fill of the buffer,
/// or hands out every line (what a reader finds must be the same either way).
enum class LineSkipping { kPassOver, kNone };

/// The lines of `source`: each ends at a LF, which is not part of it, nor is a CR before it
/// (CR LF, LF and a stray LF all end lines). A line longer than kLongestLine is cut there and
/// its rest passed over, so that no log can make a line take all memory. A line is handed out
/// as a view of the read buffer where it lies whole in it, and is copied only where a read
/// cuts it: a view holds until the next call.
class LineSource {
 public:
  static constexpr std::size_t kLongestLine = 1 << 16;

  explicit LineSource(ByteSource& source, LineSkipping skipping = LineSkipping::kPassOver);

  /// The next line, or false at the end of the source or on a failed read (then failed()).
  /// Inline where the line ends in the block already looked at: most lines are short.
  bool Next(std::string_view& line) {
    if (lfs_ == 0) return NextFromBlocks(line);
    HandOut(block_ + static_cast<std::size_t>(std::countr_zero(lfs_)), line);
    lfs_ &= lfs_ - 1;
    return true;
  }
  /// As Next(), but the lines before the last whole one of the buffer's fill are passed over,
  /// unread: it hands out that line, or the one the next fill cuts, and PreviousPassedOver()
  /// then offers the lines before it, newest first, as far as a reader needs them.
  bool NextAtEndOfFill(std::string_view& line);
  /// The lines NextAtEndOfFill() passed over on its way to the line it handed out last, newest
  /// first, that may hold one of `marks` (at most 4; a reader tests each), found 64 bytes at a
  /// time, until false. Each is a view that holds until the next call of NextAtEndOfFill().
  bool PreviousPassedOver(std::span<const LinePair> marks, std::string_view& line);
  bool failed() const { return failed_; }
  std::string error() const { return source_.Error(); }

 private:
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kBufferSize = std::size_t{3} << 18;

  bool NextFromBlocks(std::string_view& line);
  // The newest line before `passed_back_` and from `passed_from_` that holds a mark.
  template <class Finder>
  bool PreviousMarked(const Finder& finder, std::string_view& line);
  // The start of the line that holds byte `at` of the buffer: `from` or past a LF after it.
  std::size_t StartOfLine(std::size_t at, std::size_t from) const;
  // The LF that ends the line holding byte `at`.
  std::size_t LineEnd(std::size_t at) const;
  const char* data() const { return buffer_.data() + kBlock; }
  char* data() { return buffer_.data() + kBlock; }
  // The line from `start` to the LF at `lf`, as it is handed out.
  std::string_view LineAt(std::size_t start, std::size_t lf) const {
    std::string_view text(data() + start, std::min(lf - start, kLongestLine));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
  }
  // Hands out the line from `at_` to the LF at `lf`, and moves on past it.
  void HandOut(std::size_t lf, std::string_view& line) {
    line = LineAt(at_, lf);
    at_ = lf + 1;
  }
  bool Fill();
  // Starts the LF bits at the block that holds `at_`.
  void MarkFrom();

  ByteSource& source_;
  // A block that a pair's first byte may be read from, kBufferSize bytes read, a block of zeros.
  std::vector<char> buffer_;
  std::string cut_;  // a line that a read cut, put together
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  // Short lines are found a block at a time: the LFs of the block at `block_` not yet handed
  // out, bit i for byte i, where one call of memchr a line would cost more than the line.
  std::size_t block_ = 0;
  std::uint64_t lfs_ = 0;
  // The lines NextAtEndOfFill() passed over last: from `passed_from_`, before `passed_back_`,
  // which PreviousPassedOver() moves back.
  std::size_t passed_from_ = 0;
  std::size_t passed_back_ = 0;
  std::size_t whole_end_ = 0;  // past the buffer's last LF, or 0: the start of a line it cuts
  bool ended_ = false;
  bool failed_ = false;
  const bool skips_ = true;
};

}  // namespace skerrow
