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

bool LineSource::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill()) break;
    any = true;
    const char* start = buffer_.data() + at_;
    const void* lf = std::memchr(start, '\n', end_ - at_);
    const std::size_t length =
        lf == nullptr ? end_ - at_ : static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    line.append(start, std::min(length, kLongestLine - std::min(line.size(), kLongestLine)));
    at_ += length;
    if (lf != nullptr) {
      ++at_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any && !failed_;
}

}  // namespace skerrow
