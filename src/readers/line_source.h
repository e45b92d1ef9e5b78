// A log of another BBS package, read a line at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_stream.h"

namespace skerrow {

/// The lines of `source`: each ends at a LF, which is not part of it, nor is a CR before it
/// (CR LF, LF and a stray LF all end lines). A line longer than kLongestLine is cut there and
/// its rest passed over, so that no log can make a line take all memory. A line is handed out
/// as a view of the read buffer where it lies whole in it, and is copied only where a read
/// cuts it: a view holds until the next call.
class LineSource {
 public:
  static constexpr std::size_t kLongestLine = 1 << 16;

  explicit LineSource(ByteSource& source);

  /// The next line, or false at the end of the source or on a failed read (then failed()).
  /// Inline where the line ends in the block already looked at: most lines are short.
  bool Next(std::string_view& line) {
    if (lfs_ == 0) return NextFromBlocks(line);
    HandOut(block_ + static_cast<std::size_t>(std::countr_zero(lfs_)), line);
    lfs_ &= lfs_ - 1;
    return true;
  }
  bool failed() const { return failed_; }
  std::string error() const { return source_.Error(); }

 private:
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kBufferSize = std::size_t{3} << 18;

  bool NextFromBlocks(std::string_view& line);
  // Hands out the line from `at_` to the LF at `lf`, and moves on past it.
  void HandOut(std::size_t lf, std::string_view& line) {
    std::string_view text(buffer_.data() + at_, std::min(lf - at_, kLongestLine));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line = text;
    at_ = lf + 1;
  }
  bool Fill();
  // Starts the LF bits at the block that holds `at_`.
  void MarkFrom();

  ByteSource& source_;
  std::vector<char> buffer_;  // kBufferSize bytes read, then a block of zeros
  std::string cut_;           // a line that a read cut, put together
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  // Short lines are found a block at a time: the LFs of the block at `block_` not yet handed
  // out, bit i for byte i, where one call of memchr a line would cost more than the line.
  std::size_t block_ = 0;
  std::uint64_t lfs_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace skerrow
