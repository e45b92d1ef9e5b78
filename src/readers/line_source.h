// A log of another BBS package, read a line at a time.
#pragma once

#include <cstddef>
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

  explicit LineSource(ByteSource& source) : source_(source), buffer_(std::size_t{3} << 18) {}

  /// The next line, or false at the end of the source or on a failed read (then failed()).
  bool Next(std::string_view& line);
  bool failed() const { return failed_; }
  std::string error() const { return source_.Error(); }

 private:
  bool Fill();

  ByteSource& source_;
  std::vector<char> buffer_;
  std::string cut_;  // a line that a read cut, put together
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace skerrow
