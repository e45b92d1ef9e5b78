// What each byte of a block of 64 is to the scan's rules, as bit masks (bit i for byte i),
// worked out in groups, each in one pass over the block with a family's ByteVector: what the
// search stops at, what parts and makes words, and what an upload record's rules stop at.
// Every mask that a walk stops at holds the Ctrl-Zs, which end the log.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/byte_vector.h"
#include "scan/grammar.h"

namespace skerrow::scan {

/// Bit i set where any of bits i - 7 to i of `bits` is.
constexpr std::uint64_t SmearOverEight(std::uint64_t bits) {
  bits |= bits << 1;
  bits |= bits << 2;
  return bits | bits << 4;
}

/// A block's search stops that may start a token, and among them the 'U's, which start one only
/// where their word is kUploadMark: UploadMarks() tells.
struct LikelyStarts {
  std::uint64_t starts;
  std::uint64_t ups;
};

/// Of a block's SearchStops, those that may start a token: a 'U' only before a 'p' or a CR
/// (which the stream drops), and neither right after a word byte with a space among the eight
/// bytes before that one, since such a byte has 1 to 8 characters of its word before it; and
/// every Ctrl-Z. The bytes right after the block are read, and with `look_before` the 16 before
/// it.
template <ByteVector V>
LikelyStarts LikelyTokenStarts(const char* block, bool look_before) {
  using namespace grammar;
  std::uint64_t callers = 0;
  std::uint64_t ups = 0;
  std::uint64_t after_word_byte = 0;
  std::uint64_t spaces = 0;
  std::uint64_t ctrl_zs = 0;
  for (std::size_t at = 0; at < 64; at += V::kBytes) {
    const V bytes = V::Load(block + at);
    const V next = V::Load(block + at + 1);
    const V before_second = next.Equal(kUploadMark[1]) | next.Equal(kCarriageReturn);
    callers |= bytes.Equal(kCallerMark).Bits() << at;
    ups |= (bytes.Equal(kUploadMark[0]) & before_second).Bits() << at;
    // Bytes 33 to 127 are word bytes; those above 127 too, but they are not needed here.
    after_word_byte |= V::Load(block + at - 1).InRange('!', '\x7f').Bits() << at;
    spaces |= bytes.Equal(kSpace).Bits() << at;
    ctrl_zs |= bytes.Equal(kCtrlZ).Bits() << at;
  }
  // Spaces among the bytes i - 9 to i - 2, in the block and in the 16 before it.
  std::uint64_t spaces_before = 0;  // bit j for the byte 16 - j before the block
  if (look_before) {
    constexpr std::size_t kLoaded = std::max<std::size_t>(16, V::kBytes);
    for (std::size_t at = 0; at < kLoaded; at += V::kBytes) {
      spaces_before |= V::Load(block - kLoaded + at).Equal(kSpace).Bits() << at;
    }
    spaces_before >>= kLoaded - 16;
  }
  const std::uint64_t inside_a_word =
      after_word_byte & (SmearOverEight(spaces) << 2 | SmearOverEight(spaces_before) >> 14);
  return {((callers | ups) & ~inside_a_word) | ctrl_zs, ups & ~inside_a_word};
}

/// The bytes of a block that are no 'U', or whose eight bytes from them are kUploadMark or have
/// a CR among the seven after the 'U' (which the stream drops: the word may still be the mark).
/// The whole word, tested only in the blocks where LikelyTokenStarts() found a 'U' that may
/// start one; the 7 bytes right after the block are read.
template <ByteVector V>
std::uint64_t UploadMarks(const char* block) {
  using namespace grammar;
  static_assert(kUploadMark.size() == 8);
  std::uint64_t marks = 0;
  for (std::size_t at = 0; at < 64; at += V::kBytes) {
    V mark = V::Load(block + at).Equal(kUploadMark[0]);
    V crs = V::Load(block + at + 1).Equal(kCarriageReturn);
    for (std::size_t k = 1; k < kUploadMark.size(); ++k) {
      const V later = V::Load(block + at + k);
      mark = mark & later.Equal(kUploadMark[k]);
      crs = crs | later.Equal(kCarriageReturn);
    }
    const std::uint64_t other_bytes =
        ~V::Load(block + at).Equal(kUploadMark[0]).Bits() & ((std::uint64_t{1} << V::kBytes) - 1);
    marks |= ((mark | crs).Bits() | other_bytes) << at;
  }
  return marks;
}

/// True when the block holds a '*', a 'U' or a Ctrl-Z: one test of them all.
template <ByteVector V>
bool HasSearchStops(const char* block) {
  using namespace grammar;
  return BlockHasAny<V>(block, [](V bytes) {
    return bytes.Equal(kCallerMark) | bytes.Equal(kUploadMark[0]) | bytes.Equal(kCtrlZ);
  });
}

/// The bytes of words and what parts them.
struct WordMasks {
  std::uint64_t white;         // white space of the formatted reads
  std::uint64_t crs;           // dropped by the stream
  std::uint64_t ctrl_zs;       // end the log
  std::uint64_t end_letters;   // the caller record's end word letter
  std::uint64_t nuls;          // end a word's text
  std::uint64_t search_stops;  // '*', 'U' and Ctrl-Z: where the next record's token may start
};

template <ByteVector V>
WordMasks ClassifyWords(const char* block) {
  using namespace grammar;
  WordMasks masks{0, 0, 0, 0, 0, 0};
  for (std::size_t at = 0; at < 64; at += V::kBytes) {
    const V bytes = V::Load(block + at);
    const V ctrl_zs = bytes.Equal(kCtrlZ);
    masks.white |=
        (bytes.Equal(kSpace) | bytes.InRange(kFirstControlSpace, kLastControlSpace)).Bits() << at;
    masks.crs |= bytes.Equal(kCarriageReturn).Bits() << at;
    masks.ctrl_zs |= ctrl_zs.Bits() << at;
    masks.search_stops |= (bytes.Equal(kCallerMark) | bytes.Equal(kUploadMark[0]) | ctrl_zs).Bits()
                          << at;
    masks.end_letters |= bytes.Equal(kEndWordLetter).Bits() << at;
    masks.nuls |= bytes.Equal('\0').Bits() << at;
  }
  return masks;
}

/// What an upload record's marker search and file name stop at, each with the Ctrl-Zs.
struct UploadMasks {
  std::uint64_t marks;      // the bad and the good mark
  std::uint64_t stem_ends;  // the dot
  std::uint64_t name_ends;  // the dot and the blank
};

/// Adds the upload masks of `bytes`, which stand at `at` of a block, to `masks`; returns their
/// Ctrl-Zs, for a caller's other masks.
template <ByteVector V>
V AddUploadBits(const V bytes, std::size_t at, UploadMasks& masks) {
  using namespace grammar;
  const V ctrl_zs = bytes.Equal(kCtrlZ);
  const V dots = bytes.Equal(kNameDot) | ctrl_zs;
  masks.marks |= (bytes.Equal(kBadMark) | bytes.Equal(kGoodMark) | ctrl_zs).Bits() << at;
  masks.stem_ends |= dots.Bits() << at;
  masks.name_ends |= (dots | bytes.Equal(kNameBlank)).Bits() << at;
  return ctrl_zs;
}

template <ByteVector V>
UploadMasks ClassifyUploads(const char* block) {
  UploadMasks masks{0, 0, 0};
  for (std::size_t at = 0; at < 64; at += V::kBytes) AddUploadBits(V::Load(block + at), at, masks);
  return masks;
}

/// What an upload record's file name is read on where it is read at once: its marks, and
/// the white space and CRs.
struct UploadWindowMasks {
  UploadMasks uploads;
  std::uint64_t white;
  std::uint64_t crs;
  std::uint64_t search_stops;
};

template <ByteVector V>
UploadWindowMasks ClassifyUploadWindow(const char* at) {
  using namespace grammar;
  UploadWindowMasks masks{{0, 0, 0}, 0, 0, 0};
  for (std::size_t offset = 0; offset < 64; offset += V::kBytes) {
    const V bytes = V::Load(at + offset);
    const V ctrl_zs = AddUploadBits(bytes, offset, masks.uploads);
    masks.white |=
        (bytes.Equal(kSpace) | bytes.InRange(kFirstControlSpace, kLastControlSpace)).Bits()
        << offset;
    masks.crs |= bytes.Equal(kCarriageReturn).Bits() << offset;
    masks.search_stops |= (bytes.Equal(kCallerMark) | bytes.Equal(kUploadMark[0]) | ctrl_zs).Bits()
                          << offset;
  }
  return masks;
}

/// A mask of the bits from `from` (0 to 64) on.
constexpr std::uint64_t From(unsigned from) { return from >= 64 ? 0 : ~std::uint64_t{0} << from; }
/// A mask of the bits below `to` (0 to 64).
constexpr std::uint64_t Below(unsigned to) { return ~From(to); }

/// Calls `run(from, to)` for each stretch of the bytes [from, to) of a block that `crs` does
/// not mark, a run of CRs passed over at once.
template <class Run>
void ForEachStretchWithoutCrs(unsigned from, unsigned to, std::uint64_t crs, Run run) {
  while (from < to) {
    const std::uint64_t cr = crs & From(from) & Below(to);
    const unsigned stop = cr != 0 ? static_cast<unsigned>(std::countr_zero(cr)) : to;
    run(from, stop);
    if (cr == 0) return;
    const std::uint64_t past_the_run = ~crs & From(stop);
    from = past_the_run != 0 ? static_cast<unsigned>(std::countr_zero(past_the_run)) : 64;
  }
}

}  // namespace skerrow::scan
