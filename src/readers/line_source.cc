#include "readers/line_source.h"

#include <algorithm>
#include <array>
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

// The bits of the bytes of a block that stand after the first byte of one of N pairs and are
// in its range: set up once for a reader's pairs, then tried on every block.
template <std::size_t N, bool kRanged>
class MarkFinder {
 public:
  explicit MarkFinder(std::span<const LinePair> marks) {
    for (std::size_t i = 0; i < N; ++i) {
      const LinePair& pair = marks[i];
#if defined(__SSE2__)
      first_[i] = _mm_set1_epi8(pair.first);
      low_[i] = _mm_set1_epi8(pair.low);
      width_[i] = _mm_set1_epi8(static_cast<char>(pair.high - pair.low));
#else
      pairs_[i] = pair;
#endif
    }
  }

  // Bit i set where byte i of the 64 at `block` and the byte before it are one of the pairs.
  std::uint64_t Bits(const char* block) const {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    for (int at = 0; at < 64; at += 16) {
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at - 1));
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
      __m128i any = _mm_setzero_si128();
      for (std::size_t i = 0; i < N; ++i) {
        __m128i second;
        if constexpr (kRanged) {
          // In the range where the byte's distance above `low` is no more than the range's.
          const __m128i above = _mm_sub_epi8(bytes, low_[i]);
          second = _mm_cmpeq_epi8(_mm_min_epu8(above, width_[i]), above);
        } else {
          second = _mm_cmpeq_epi8(bytes, low_[i]);
        }
        any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(before, first_[i]), second));
      }
      bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(any))} << at;
    }
#else
    for (int at = 0; at < 64; ++at) {
      const auto byte = static_cast<unsigned char>(block[at]);
      for (const LinePair& pair : pairs_) {
        if (block[at - 1] == pair.first && byte >= static_cast<unsigned char>(pair.low) &&
            byte <= static_cast<unsigned char>(pair.high)) {
          bits |= std::uint64_t{1} << at;
        }
      }
    }
#endif
    return bits;
  }

 private:
#if defined(__SSE2__)
  __m128i first_[N];
  __m128i low_[N];
  __m128i width_[N];
#else
  std::array<LinePair, N> pairs_;
#endif
};

std::string_view WithoutCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

LineSource::LineSource(ByteSource& source, LineSkipping skipping)
    : source_(source),
      buffer_(kBlock + kBufferSize + kBlock),
      skips_(skipping == LineSkipping::kPassOver) {}

bool LineSource::Fill() {
  if (ended_) return false;
  const long n = source_.Read(data(), kBufferSize);
  if (n <= 0) {
    ended_ = true;
    failed_ = n < 0;
    return false;
  }
  at_ = 0;
  end_ = static_cast<std::size_t>(n);
  passed_from_ = passed_back_ = 0;
  whole_end_ = StartOfLine(end_, 0);
  // The bytes after the read hold no LF, so that the last block is read as a whole one.
  std::memset(data() + end_, 0, kBlock);
  MarkFrom();
  return true;
}

void LineSource::MarkFrom() {
  block_ = at_ / kBlock * kBlock;
  lfs_ = LfBits(data() + block_) & (~std::uint64_t{0} << (at_ % kBlock));
}

namespace {

// Calls `use` with the finder for as many pairs as `marks` holds (at most 4), so that its loops
// are unrolled.
template <class Use>
auto WithFinder(std::span<const LinePair> marks, Use use) {
  const bool ranged = std::any_of(marks.begin(), marks.end(),
                                  [](const LinePair& pair) { return pair.low != pair.high; });
  switch (std::min<std::size_t>(marks.size(), 4) * 2 + (ranged ? 1 : 0)) {
    case 2:
      return use(MarkFinder<1, false>(marks));
    case 3:
      return use(MarkFinder<1, true>(marks));
    case 4:
      return use(MarkFinder<2, false>(marks));
    case 5:
      return use(MarkFinder<2, true>(marks));
    case 6:
      return use(MarkFinder<3, false>(marks));
    case 7:
      return use(MarkFinder<3, true>(marks));
    case 8:
      return use(MarkFinder<4, false>(marks));
    default:
      return use(MarkFinder<4, true>(marks.first(std::min<std::size_t>(marks.size(), 4))));
  }
}

}  // namespace

bool LineSource::NextAtEndOfFill(std::string_view& line) {
  if (skips_) {
    passed_from_ = at_;
    // The last whole line of the fill, where one follows `at_`: the next read overwrites the
    // buffer, so the lines before it are looked back at from there.
    if (whole_end_ > at_) {
      at_ = StartOfLine(whole_end_ - 1, at_);
      MarkFrom();
    }
    passed_back_ = at_;
  }
  return Next(line);
}

bool LineSource::PreviousPassedOver(std::span<const LinePair> marks, std::string_view& line) {
  return WithFinder(marks, [&](const auto& finder) { return PreviousMarked(finder, line); });
}

template <class Finder>
bool LineSource::PreviousMarked(const Finder& finder, std::string_view& line) {
  while (passed_back_ > passed_from_) {
    const std::size_t block = (passed_back_ - 1) / kBlock * kBlock;
    std::uint64_t marked = finder.Bits(data() + block);
    if (passed_back_ - block < kBlock) marked &= (std::uint64_t{1} << (passed_back_ - block)) - 1;
    if (block < passed_from_) marked &= ~std::uint64_t{0} << (passed_from_ - block);
    if (marked != 0) {
      const std::size_t mark =
          block + kBlock - 1 - static_cast<std::size_t>(std::countl_zero(marked));
      const std::size_t start = StartOfLine(mark, passed_from_);
      line = LineAt(start, LineEnd(mark));
      passed_back_ = start;
      return true;
    }
    passed_back_ = std::max(block, passed_from_);
  }
  return false;
}

std::size_t LineSource::StartOfLine(std::size_t at, std::size_t from) const {
  for (std::size_t block = at / kBlock * kBlock;; block -= kBlock) {
    std::uint64_t lfs = LfBits(data() + block);
    if (block + kBlock > at) lfs &= (std::uint64_t{1} << (at - block)) - 1;
    if (block <= from) lfs &= ~std::uint64_t{0} << (from - block);
    if (lfs != 0) return block + kBlock - static_cast<std::size_t>(std::countl_zero(lfs));
    if (block <= from) return from;
  }
}

std::size_t LineSource::LineEnd(std::size_t at) const {
  std::size_t block = at / kBlock * kBlock;
  for (std::uint64_t lfs = LfBits(data() + block) & (~std::uint64_t{0} << (at - block));
       block < end_; lfs = LfBits(data() + block)) {
    if (lfs != 0) return std::min(end_, block + static_cast<std::size_t>(std::countr_zero(lfs)));
    block += kBlock;
  }
  return end_;
}

bool LineSource::NextFromBlocks(std::string_view& line) {
  for (block_ += kBlock; block_ < end_; block_ += kBlock) {
    lfs_ = LfBits(data() + block_);
    if (lfs_ != 0) return Next(line);
  }
  // A line that a read cuts, or the last one: put together from the reads.
  cut_.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill()) break;
    any = true;
    const char* piece = data() + at_;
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
