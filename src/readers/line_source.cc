#include "readers/line_source.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skerrow {
namespace {

// Bit i set where byte i of the 64 at `block` is a LF.
std::uint64_t LfBits(const char* block) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t bits = 0;
  for (int at = 0; at < 64; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
            << at;
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (int at = 0; at < 64; ++at) bits |= std::uint64_t{block[at] == '\n'} << at;
  return bits;
#endif
}

std::string_view WithoutCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

LineSource::LineSource(ByteSource& source) : source_(source), buffer_(kBufferSize + kBlock) {}

bool LineSource::Fill() {
  if (ended_) return false;
  const long n = source_.Read(buffer_.data(), kBufferSize);
  if (n <= 0) {
    ended_ = true;
    failed_ = n < 0;
    return false;
  }
  at_ = 0;
  end_ = static_cast<std::size_t>(n);
  // The bytes after the read hold no LF, so that the last block is read as a whole one.
  std::memset(buffer_.data() + end_, 0, kBlock);
  MarkFrom();
  return true;
}

void LineSource::MarkFrom() {
  block_ = at_ / kBlock * kBlock;
  lfs_ = LfBits(buffer_.data() + block_) & (~std::uint64_t{0} << (at_ % kBlock));
}

bool LineSource::NextFromBlocks(std::string_view& line) {
  for (block_ += kBlock; block_ < end_; block_ += kBlock) {
    lfs_ = LfBits(buffer_.data() + block_);
    if (lfs_ != 0) return Next(line);
  }
  // A line that a read cuts, or the last one: put together from the reads.
  cut_.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill()) break;
    any = true;
    const char* piece = buffer_.data() + at_;
    const void* found = std::memchr(piece, '\n', end_ - at_);
    const std::size_t length =
        found == nullptr ? end_ - at_
                         : static_cast<std::size_t>(static_cast<const char*>(found) - piece);
    cut_.append(piece, std::min(length, kLongestLine - std::min(cut_.size(), kLongestLine)));
    at_ += length;
    if (found != nullptr) {
      ++at_;
      MarkFrom();
      line = WithoutCr(cut_);
      return true;
    }
  }
  line = WithoutCr(cut_);
  return any && !failed_;
}

}  // namespace skerrow
