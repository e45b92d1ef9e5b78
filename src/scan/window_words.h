// The words of a window of 64 or 128 bytes of the log, worked out at once from its own bytes,
// and a word's text taken from a window's masks: what both records are read on where they
// stand whole in a window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "scan/block_masks.h"
#include "scan/window_bits.h"

namespace skerrow::scan {

/// The words of the bytes at `at` that masks `M` cover, 64 or 128: a word starts at a word byte
/// whose last byte before it, CRs passed over, is white space, and ends at the white space (or
/// Ctrl-Z) after it.
template <class M>
struct WindowWords {
  const char* at;
  M white, crs, ctrl_zs, end_letters, search_stops;
  M word_bytes, starts, ends;
};

// Each window is classified anew from its own bytes. Put together instead from the masks of
// the aligned blocks under it, kept while a few records are read in them, the dense logs ran
// 3 to 22 % slower: the lookup and the shifts cost more than the classification they save.
template <ByteVector V, class M>
WindowWords<M> WordsAt(const char* at) {
  WindowWords<M> words{at, 0, 0, 0, 0, 0, 0, 0, 0};
  for (unsigned half = 0; half < kWindowBytes<M>; half += 64) {
    const WordMasks masks = ClassifyWords<V>(at + half);
    words.white |= M{masks.white} << half;
    words.crs |= M{masks.crs} << half;
    words.ctrl_zs |= M{masks.ctrl_zs} << half;
    words.end_letters |= M{masks.end_letters} << half;
    words.search_stops |= M{masks.search_stops} << half;
  }
  const M stops = words.white | words.ctrl_zs;
  words.word_bytes = ~(stops | words.crs);
  words.starts = words.word_bytes & ThroughCrs(stops, words.crs) << 1;
  words.ends = stops & ThroughCrs(words.word_bytes, words.crs) << 1;
  return words;
}

/// The masks a word's text is taken from, at `at`: where words end, the CRs and the NULs.
template <class M>
struct TextMasks {
  const char* at;
  M ends, crs, nuls;
};

/// Adds the word of `words` whose first byte is the bit `first` to `text`: its bytes up to its
/// first NUL, less the CRs in it; CRs right after it (before a line end) are no part of it.
template <class Into, class M>
void AddWord(Into& text, const TextMasks<M>& words, M first) {
  const M end = LowestBit(words.ends & (0 - first));
  const M span = (0 - first) & (end - 1);  // word bytes and CRs alone
  const M crs_in_it = span & words.crs;
  const unsigned from = Lowest(first);
  text.StartWord();
  if (crs_in_it == 0 || crs_in_it + LowestBit(crs_in_it) == end) {
    text.AddText(words.at + from, Lowest((words.nuls & span) | LowestBit(crs_in_it) | end) - from);
    return;
  }
  const unsigned to = PastHighest(span & ~words.crs);
  for (unsigned half = from / 64 * 64; half < to; half += 64) {
    text.AddWordPiece(words.at + half, std::max(from, half) - half, std::min(to - half, 64u),
                      static_cast<std::uint64_t>(words.crs >> half),
                      static_cast<std::uint64_t>(words.nuls >> half));
  }
}

}  // namespace skerrow::scan
