// The token loop's search: the next token that may begin a record, found among the blocks'
// '*'s and 'U's without reading the tokens between. A byte found starts a token only at 0, 9,
// 18 ... characters into its word (CRs not counted), counted from the last white space, or
// from where the walk last knew the count: the origin.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/fast_path_counts.h"
#include "scan/grammar.h"
#include "scan/log_cursor.h"

namespace skerrow::scan {

template <ByteVector V>
class TokenSearch {
 public:
  TokenSearch(LogCursor<V>& log, FastPathCounts& counts) : log_(log), counts_(counts) {
    StartHere();
  }

  /// A token starts where the walk stands, with `count` characters of its word before it:
  /// after a record, whatever stands before, none.
  void StartHere(std::size_t count = 0) {
    origin_ = log_.at();
    origin_count_ = count;
  }

  /// Next() after a record, which the walk stands right after: where a token that may begin a
  /// record starts right there, it is taken at once.
  int NextAfterRecord() {
    StartHere();
    const char* const at = log_.at();
    if (at != log_.limit() && (*at == grammar::kCallerMark ||
                               (*at == grammar::kUploadMark[0] && !PlainlyNoUploadMark(at)))) {
      return static_cast<unsigned char>(*at);
    }
    return Next();
  }

  /// Moves to the next token that may begin a record, a '*' or a 'U' whose eight characters
  /// may be kUploadMark, and returns its first byte; kEnd where the log ends first.
  int Next() {
    // The byte the walk stands on was looked at already (a stop found before, or the origin):
    // the search goes on after it. Not so where the walk moved on to the next stretch, whose
    // first byte may start a token too.
    std::size_t past_from = 1;
    for (;;) {
      if (log_.at() == log_.limit()) {
        const std::size_t carried = CountAt(log_.limit());
        if (!log_.Refill()) return LogCursor<V>::kEnd;
        StartHere(carried);
        past_from = 1;
      }
      const char* const from = log_.at();
      // A token starts right here after a record, whatever the close look made of the byte.
      if (from == origin_ && IsSearchStop(*from)) {
        if (const int found = Check(from); found != kNotAToken) return found;
        past_from = 1;
      }
      if (stretch_.fill != log_.fill() || from < stretch_.first ||
          from >= stretch_.first + Stretch::kSize) {
        WorkOut(log_.begin() + ((from - log_.begin()) & ~std::ptrdiff_t{63}));
      }
      const auto into = static_cast<std::size_t>(from + past_from - stretch_.first);
      for (std::uint64_t blocks = stretch_.blocks & From(static_cast<unsigned>(into / 64));
           blocks != 0; blocks &= blocks - 1) {
        const auto k = static_cast<unsigned>(std::countr_zero(blocks));
        const char* const block = stretch_.first + 64 * k;
        std::uint64_t found = stretch_.starts[k];
        if (block <= from) found &= From(static_cast<unsigned>(from + past_from - block));
        for (; found != 0; found &= found - 1) {
          const char* const at = block + std::countr_zero(found);
          if (at >= log_.limit()) break;
          if (const int result = Check(at); result != kNotAToken) return result;
        }
      }
      log_.MoveTo(std::min(stretch_.first + Stretch::kSize, log_.limit()));
      past_from = 0;
    }
  }

  /// At a token found by Next() that begins with a 'U': reads it, true when it begins an upload
  /// record (its ninth character, if the word has one, read with it). Otherwise the walk stands
  /// on the first character that differs, and the search goes on from there.
  bool ReadUploadToken() {
    const std::size_t count = origin_count_;
    std::size_t matched = 0;
    // Most are the eight bytes as they stand; others have CRs among them, and are matched in
    // the buffer's bytes, CRs passed over, and where it ends first, across fills.
    const char* at = log_.at();
    const auto left = log_.limit() - at;
    if (left >= 8 && Load8(at) == Load8(grammar::kUploadMark.data())) {
      at += 8;
      matched = 8;
    } else if (const char* const past = MarkPastCrs(at, left); past != nullptr) {
      ++counts_.marks_past_crs;
      at = past;
      matched = 8;
    }
    while (matched < grammar::kUploadMark.size() && at != log_.limit()) {
      if (*at == grammar::kCarriageReturn) {
        ++at;
      } else if (*at == grammar::kUploadMark[matched]) {
        ++at;
        ++matched;
      } else {
        log_.MoveTo(at);
        StartHere(count + matched);
        return false;
      }
    }
    log_.MoveTo(at);
    for (; matched < grammar::kUploadMark.size(); ++matched) {
      const int c = log_.Peek();
      if (c == LogCursor<V>::kEnd) return false;
      if (c != static_cast<unsigned char>(grammar::kUploadMark[matched])) {
        StartHere(count + matched);
        return false;
      }
      log_.Step();
    }
    static_assert(grammar::kUploadMark.size() + 1 == grammar::kTokenWidth);
    const int ninth = log_.Peek();
    if (ninth != LogCursor<V>::kEnd && !grammar::IsWhite(ninth)) log_.Step();
    return true;
  }

 private:
  static std::uint64_t Load8(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
  }

  // Where the token at `at`, with `left` bytes of the buffer from there, is kUploadMark with
  // CRs among its first 16 bytes: right past its eighth character; else nullptr, for the bytes
  // to be read one by one. The CRs are taken out of the bytes at once, not byte by byte.
  static const char* MarkPastCrs(const char* at, std::ptrdiff_t left) {
    constexpr unsigned kLooked = 16;  // readable: the slack follows the buffer's bytes
    std::uint64_t crs = 0;
    for (unsigned from = 0; from < kLooked; from += V::kBytes) {
      crs |= V::Load(at + from).Equal(grammar::kCarriageReturn).Bits() << from;
    }
    crs &= Below(kLooked);
    std::uint64_t first = Load8InOrder(at);
    std::uint64_t then = Load8InOrder(at + 8);
    // Each CR before the eighth character out of `first`, the bytes after it moved down one.
    unsigned taken = 0;
    for (; crs != 0; crs &= crs - 1) {
      const unsigned place = static_cast<unsigned>(std::countr_zero(crs)) - taken;
      if (place >= 8) break;
      ++taken;
      const std::uint64_t kept = (std::uint64_t{1} << 8 * place) - 1;
      first = (first & kept) | ((first >> 8) & ~kept) | then << 56;
      then >>= 8;
    }
    const std::ptrdiff_t past = 8 + taken;
    if (past > left || past > kLooked) return nullptr;
    return first == Load8InOrder(grammar::kUploadMark.data()) ? at + past : nullptr;
  }

  // The eight bytes at `at` with byte i in bits 8i to 8i + 7, whatever the byte order.
  static std::uint64_t Load8InOrder(const char* at) {
    std::uint64_t bytes = Load8(at);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
  }

  // True when the token at the 'U' at `at` plainly is not kUploadMark, by the bytes of the
  // buffer: the next differs and is no CR, or the eight differ with no CR among them.
  bool PlainlyNoUploadMark(const char* at) const {
    static_assert(grammar::kUploadMark.size() == sizeof(std::uint64_t));
    const auto left = log_.limit() - at;
    if (left >= 2 && at[1] != grammar::kUploadMark[1] && at[1] != grammar::kCarriageReturn) {
      return true;
    }
    if (left < 8) return false;
    const std::uint64_t bytes = Load8(at);
    const std::uint64_t mark = Load8(grammar::kUploadMark.data());
    // A high bit for each byte that is a CR, exact as to whether there is one.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t x = bytes ^ (kOnes * static_cast<unsigned char>(grammar::kCarriageReturn));
    return bytes != mark && ((x - kOnes) & ~x & (kOnes << 7)) == 0;
  }

  // The characters of the word `at` stands in before it, CRs not counted: back to the last
  // white space, or to the origin and its count. `at` lies in [origin, limit] of the buffer.
  std::size_t CountAt(const char* at) {
    // Most words are short: their count is quicker counted back a byte at a time.
    constexpr std::ptrdiff_t kCountedByBytes = 16;
    std::size_t counted = 0;
    for (const char* p = at; p != origin_ && at - p < kCountedByBytes;) {
      const auto c = static_cast<unsigned char>(*--p);
      if (grammar::IsWhite(c)) return counted;
      counted += c != grammar::kCarriageReturn;
    }
    if (at - origin_ <= kCountedByBytes) return counted + origin_count_;
    const char* const begin = log_.begin();
    const char* block = begin + ((at - begin) & ~std::ptrdiff_t{63});
    auto before = static_cast<unsigned>(at - block);  // the bytes of the block before `at`
    std::size_t count = 0;
    for (;;) {
      std::uint64_t looked = before >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << before) - 1;
      const bool origin_here = origin_ >= block;
      if (origin_here) looked &= From(static_cast<unsigned>(origin_ - block));
      const WordMasks words = ClassifyWords<V>(block);
      const std::uint64_t white = words.white & looked;
      const std::uint64_t characters = ~words.crs & looked;
      if (white != 0) {
        const auto last = static_cast<unsigned>(63 - std::countl_zero(white));
        return count + static_cast<std::size_t>(std::popcount(characters & From(last + 1u)));
      }
      count += static_cast<std::size_t>(std::popcount(characters));
      if (origin_here) return count + origin_count_;
      block -= 64;
      before = 64;
    }
  }

  // The likely token starts of 64 blocks that follow each other, worked out at once: the
  // branches of a test block by block would be mispredicted too often.
  struct Stretch {
    static constexpr std::ptrdiff_t kSize = 64 * 64;
    std::uint64_t fill = 0;  // the cursor's fill it was worked out in; 0, none
    const char* first = nullptr;
    std::uint64_t blocks = 0;  // bit k set where block k holds a likely start
    std::uint64_t starts[64];  // the likely token starts of each such block
  };

  // Works out the stretch from `first`, a block of the buffer, in three passes: the blocks that
  // hold a stop at all, about one in four, the close look at those, and the whole upload mark
  // in the few that still hold a 'U'.
  void WorkOut(const char* first) {
    const auto left = static_cast<std::size_t>(log_.limit() - first);
    const std::size_t blocks = std::min<std::size_t>(64, (left + 63) / 64);
    std::uint64_t with_stops = 0;
    for (std::size_t k = 0; k != blocks; ++k) {
      with_stops |= std::uint64_t{HasSearchStops<V>(first + 64 * k)} << k;
    }
    stretch_.blocks = 0;
    std::uint64_t with_ups = 0;
    for (; with_stops != 0; with_stops &= with_stops - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(with_stops));
      const char* const block = first + 64 * k;
      const LikelyStarts likely = LikelyTokenStarts<V>(block, block != log_.begin());
      stretch_.starts[k] = likely.starts;
      stretch_.blocks |= std::uint64_t{likely.starts != 0} << k;
      with_ups |= std::uint64_t{likely.ups != 0} << k;
    }
    // A pass of its own for the few blocks with a 'U' that may start kUploadMark: tested block
    // by block, the branch would be mispredicted too often.
    for (; with_ups != 0; with_ups &= with_ups - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(with_ups));
      stretch_.starts[k] &= UploadMarks<V>(first + 64 * k);
      stretch_.blocks &= ~(std::uint64_t{stretch_.starts[k] == 0} << k);
    }
    if (log_.limit() - first < Stretch::kSize + std::ptrdiff_t{grammar::kUploadMark.size()}) {
      MarkUploadStartsAtTheEnd(first);
    }
    stretch_.first = first;
    stretch_.fill = log_.fill();
  }

  // A 'U' whose word runs on into the next fill is looked at whatever follows it there: the
  // first pass saw only the buffer's bytes of it.
  void MarkUploadStartsAtTheEnd(const char* first) {
    const char* const end = std::min(first + Stretch::kSize, log_.limit());
    const auto unseen = static_cast<std::ptrdiff_t>(grammar::kUploadMark.size() - 1);
    for (const char* u = std::max(log_.limit() - unseen, first); u < end; ++u) {
      if (*u != grammar::kUploadMark[0]) continue;
      const auto k = static_cast<unsigned>((u - first) / 64);
      if ((stretch_.blocks & std::uint64_t{1} << k) == 0) stretch_.starts[k] = 0;
      stretch_.starts[k] |= std::uint64_t{1} << ((u - first) % 64);
      stretch_.blocks |= std::uint64_t{1} << k;
    }
  }

  static constexpr int kNotAToken = -2;

  static bool IsSearchStop(char c) {
    return c == grammar::kCallerMark || c == grammar::kUploadMark[0] || c == grammar::kCtrlZ;
  }

  // The search's verdict on the stop at `at`: the end, at a Ctrl-Z; the token's first byte,
  // with the walk on it, where a token that may begin a record starts there; else kNotAToken.
  int Check(const char* at) {
    if (*at == grammar::kCtrlZ) {
      log_.MoveTo(at);
      return log_.End();
    }
    if (*at == grammar::kUploadMark[0] && PlainlyNoUploadMark(at)) {
      ++counts_.near_misses_looked_at;
      return kNotAToken;
    }
    const std::size_t count = CountAt(at);
    origin_ = at;
    origin_count_ = count;
    if (count % grammar::kTokenWidth != 0) return kNotAToken;
    log_.MoveTo(at);
    return static_cast<unsigned char>(*at);
  }

  LogCursor<V>& log_;
  FastPathCounts& counts_;
  Stretch stretch_;
  const char* origin_ = nullptr;
  std::size_t origin_count_ = 0;
};

}  // namespace skerrow::scan
