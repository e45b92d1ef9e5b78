#include "readers/line_source.h"

#include <algorithm>
#include <cstring>

namespace skerrow {

bool LineSource::Fill() {
  if (ended_) return false;
  const long n = source_.Read(buffer_.data(), buffer_.size());
  if (n <= 0) {
    ended_ = true;
    failed_ = n < 0;
    return false;
  }
  at_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

namespace {

std::string_view WithoutCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

bool LineSource::Next(std::string_view& line) {
  // The usual case: the whole line in the buffer.
  const char* start = buffer_.data() + at_;
  if (const void* lf = std::memchr(start, '\n', end_ - at_)) {
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    at_ += length + 1;
    line = WithoutCr(std::string_view(start, std::min(length, kLongestLine)));
    return true;
  }
  // A line that a read cuts, or the last one: put together from the reads.
  cut_.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill()) break;
    any = true;
    const char* piece = buffer_.data() + at_;
    const void* lf = std::memchr(piece, '\n', end_ - at_);
    const std::size_t length =
        lf == nullptr ? end_ - at_ : static_cast<std::size_t>(static_cast<const char*>(lf) - piece);
    cut_.append(piece, std::min(length, kLongestLine - std::min(cut_.size(), kLongestLine)));
    at_ += length;
    if (lf != nullptr) {
      ++at_;
      line = WithoutCr(cut_);
      return true;
    }
  }
  line = WithoutCr(cut_);
  return any && !failed_;
}

}  // namespace skerrow
