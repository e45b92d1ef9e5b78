// Masks of a window of 64 or 128 bytes of the log, bit i for byte i, and the few operations the
// record reads take on them, written once for both widths.
#pragma once

#include <bit>
#include <cstdint>

namespace skerrow::scan {

/// A mask of 128 bytes (a compiler extension every supported compiler has).
__extension__ using Bits128 = unsigned __int128;

/// The bytes a window of masks `M` covers.
template <class M>
inline constexpr unsigned kWindowBytes = sizeof(M) * 8;

/// The lowest bit set in `bits`, which must not be 0.
template <class M>
unsigned Lowest(M bits) {
  if constexpr (sizeof(M) == 8) {
    return static_cast<unsigned>(std::countr_zero(bits));
  } else {
    // countr_zero of 0 is 64: the high half counts on from there.
    const auto low = static_cast<unsigned>(std::countr_zero(static_cast<std::uint64_t>(bits)));
    const auto high =
        static_cast<unsigned>(std::countr_zero(static_cast<std::uint64_t>(bits >> 64)));
    return low != 64 ? low : 64 + high;
  }
}

/// One past the highest bit set in `bits`, or 0.
template <class M>
unsigned PastHighest(M bits) {
  if constexpr (sizeof(M) == 8) {
    return 64 - static_cast<unsigned>(std::countl_zero(bits));
  } else {
    const auto high = static_cast<std::uint64_t>(bits >> 64);
    return high != 0 ? 128 - static_cast<unsigned>(std::countl_zero(high))
                     : PastHighest(static_cast<std::uint64_t>(bits));
  }
}

/// The lowest bit set in `bits` alone (0 where none is): the places of a window are kept as
/// such bits, so that masks from them need no shift by a variable count.
template <class M>
M LowestBit(M bits) {
  return bits & (0 - bits);
}

/// `bits`, and the runs of CRs right after each of its bytes (and from bit 0 with `carried`,
/// where the bytes before bit 0 ended so), by the carry of adding their first bits.
template <class M>
M ThroughCrs(M bits, M crs, M carried = 0) {
  const M run_starts = (bits << 1 | carried) & crs;
  return bits | (((crs + run_starts) ^ crs) & crs);
}

/// Where the token loop goes on after a record: `place` in the window, and `ahead` where that
/// was found before the record's end.
struct NextToken {
  unsigned place;
  bool ahead;
};

/// Where the token loop goes on after a record that ends at the bit `end` of a window: at the
/// window's first search stop from there where it plainly starts a token (at `end`, or right
/// after white space: no stop before it could), else at the next word's first byte, with only
/// white space and CRs before it, else at `end`.
template <class M>
NextToken NextTokenPlace(M stops, M white, M word_bytes, M end) {
  const M from_end = 0 - end;
  // The window's first stop right after white space does not wait for the record's end to be
  // worked out: where it is the first stop from the end, as on logs of record after record, the
  // next record's window is loaded while this one's end is still being found.
  const M likely = LowestBit(stops & white << 1);
  if ((likely & from_end) != 0 && (stops & from_end & (likely - 1)) == 0) {
    return {Lowest(likely), true};
  }
  const M stop = LowestBit(stops & from_end);
  if (stop != 0 && (stop == end || (white & (stop >> 1)) != 0)) return {Lowest(stop), false};
  const M next_word = LowestBit(word_bytes & from_end);
  const bool word_next = next_word != 0 && (stops & from_end & (next_word - 1)) == 0;
  return {word_next ? Lowest(next_word) : Lowest(end), false};
}

}  // namespace skerrow::scan
