// The search for record tokens in one buffer, 64 bytes at a time, written once over the
// BlockClassifier of a processor family's ByteVector.
//
// A stretch of 64 blocks is looked at in two passes, neither of which branches on what a block
// holds (the branches would be mispredicted too often to pay): the first finds the blocks with a
// byte that may start a record at all, about one in four, and the second looks closely at those
// only. What is left is kept, so the searches after a record go on with it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/block_classifier.h"
#include "scan/byte_vector.h"
#include "scan/record_token_finder.h"
#include "text/byte_classes.h"
#include "text/formatted_read.h"

namespace skerrow::record_token_search {

/// The characters before `at` in its word, counted back one byte at a time to the last white
/// space or to where `word` was counted to. Before `at` there is no Ctrl-Z (the search stops
/// at the first), so a byte that is neither white space nor part of a word is a CR.
inline std::size_t CountBack(WordProgress& word, const char* at) {
  std::size_t count = 0;
  for (const char* p = at; p != word.counted_to;) {
    const auto kind = kByteKinds[static_cast<unsigned char>(*--p)];
    if (kind == kBlank) {
      word = {at, count};
      return count;
    }
    count += kind == kWordByte;
  }
  word = {at, word.count + count};
  return word.count;
}

/// The same count for the byte at `offset` in `block`, taken from the block's white space
/// where the word starts inside the block.
inline std::size_t CountBefore(WordProgress& word, const char* block, const Spaces& spaces,
                               unsigned offset) {
  const char* const at = block + offset;
  std::uint64_t uncounted = (std::uint64_t{1} << offset) - 1;
  if (word.counted_to > block) uncounted &= ~std::uint64_t{0} << (word.counted_to - block);
  std::size_t count;
  if (const std::uint64_t blanks = spaces.blanks & uncounted; blanks != 0) {
    const int last_blank = 63 - std::countl_zero(blanks);
    const std::uint64_t after_blank = uncounted & (~std::uint64_t{1} << last_blank);
    count = offset - static_cast<unsigned>(last_blank) - 1 -
            static_cast<unsigned>(std::popcount(spaces.carriage_returns & after_blank));
  } else if (word.counted_to >= block) {
    count = word.count + static_cast<std::size_t>(at - word.counted_to) -
            static_cast<unsigned>(std::popcount(spaces.carriage_returns & uncounted));
  } else {
    return CountBack(word, at);  // the word began before the block
  }
  word = {at, count};
  return count;
}

/// True unless the byte after `at`, CRs passed over, is before `end` and is not 'p'.
inline bool MayContinueWithP(const char* at, const char* end) {
  for (const char* p = at + 1; p != end; ++p) {
    if (*p != '\r') return *p == 'p';
  }
  return true;
}

/// True when the eight bytes at `at` stand before `end` and are "Uploaded", as in most upload
/// records.
inline bool BeginsUploaded(const char* at, const char* end) {
  return end - at >= 8 && std::memcmp(at, "Uploaded", 8) == 0;
}

/// True when the token that would start at the 'U' at `at` plainly begins no upload record: its
/// eight bytes stand before `end` with no CR or Ctrl-Z among them, so they are its first
/// characters as they stand, and they are not "Uploaded".
inline bool PlainlyNotUploaded(const char* at, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  if (end - at < 8) return false;
  std::uint64_t bytes;
  std::uint64_t uploaded;
  std::memcpy(&bytes, at, sizeof bytes);
  std::memcpy(&uploaded, "Uploaded", sizeof uploaded);
  if (bytes == uploaded) return false;
  // A high bit for each byte that is a CR or a Ctrl-Z, exact as to whether there is one.
  const auto equal = [bytes](unsigned char byte) {
    const std::uint64_t x = bytes ^ (kOnes * byte);
    return (x - kOnes) & ~x & kHighs;
  };
  return (equal(TextReader::kCarriageReturn) | equal(TextReader::kCtrlZ)) == 0;
}

/// True when the token that would start at the 'U' at `at` plainly begins no upload record, by
/// its bytes before `end`: the search passes over it.
inline bool PlainlyBeginsNoUploadRecord(const char* at, const char* end) {
  return !BeginsUploaded(at, end) && (PlainlyNotUploaded(at, end) || !MayContinueWithP(at, end));
}

/// For the spaces among the 9 bytes before a block (bit k for the byte 9 - k bytes before its
/// first), bit i set where a space stands among the bytes i - 9 to i - 2 of the block (for i
/// from 0 to 8).
inline constexpr auto kSpaceShortlyBeforeFromBlockBefore = [] {
  std::array<std::uint16_t, 512> table{};
  for (unsigned spaces = 0; spaces < table.size(); ++spaces) {
    for (unsigned i = 0; i < 9; ++i) {
      if ((spaces >> i & 0xffu) != 0) table[spaces] |= static_cast<std::uint16_t>(1u << i);
    }
  }
  return table;
}();

/// Bit i set where a space stands among the bytes i - 9 to i - 2 of the block, counting back
/// into the 9 bytes before it, whose spaces are `spaces_before` (bit k for the byte 9 - k
/// bytes before the block's first).
inline std::uint64_t SpaceShortlyBefore(std::uint64_t spaces, std::uint64_t spaces_before) {
  // Bit i: a space in bytes i - 7 to i of this block.
  std::uint64_t here = spaces | spaces << 1;
  here |= here << 2;
  here |= here << 4;
  return here << 2 | kSpaceShortlyBeforeFromBlockBefore[spaces_before];
}

/// True where the byte at `at` may start a record or is a Ctrl-Z.
inline bool IsStartByte(char at) { return at == '*' || at == 'U' || at == TextReader::kCtrlZ; }

/// Of the bytes of `block` marked in `candidates`, the first that is a Ctrl-Z or starts a token
/// that may begin a record; null when there is none. A start a few bytes past where its word was
/// counted to is counted a byte at a time; the others on the block's Spaces, which
/// `white_space()` gives, worked out only when one needs them.
template <class WhiteSpace>
const char* CheckCandidates(const char* block, std::uint64_t candidates, WhiteSpace white_space,
                            const char* end, WordProgress& word) {
  constexpr std::ptrdiff_t kCountedByBytes = 16;
  Spaces spaces{};
  bool have_spaces = false;
  do {
    const auto offset = static_cast<unsigned>(std::countr_zero(candidates));
    candidates &= candidates - 1;
    const char* const at = block + offset;
    if (*at == TextReader::kCtrlZ) return at;
    if (*at == 'U' && PlainlyBeginsNoUploadRecord(at, end)) continue;
    std::size_t count;
    if (at - word.counted_to <= kCountedByBytes) {
      count = CountBack(word, at);
    } else {
      if (!have_spaces) {
        spaces = white_space();
        have_spaces = true;
      }
      count = CountBefore(word, block, spaces, offset);
    }
    if (count % kTokenWidth == 0) return at;
  } while (candidates != 0);
  return nullptr;
}

/// Works out `stretch`, the one at `first_block` of the blocks that start at `begin`, with the
/// BlockClassifier of `V`.
/// A start right after a word byte with a space among the 8 bytes before that one has 1 to 8
/// characters of its word before it, so it cannot start a token and is not looked at closely.
/// Nothing before `begin` is taken into account: a start right at `begin` is never dropped.
template <ByteVector V>
void FindStretchCandidates(Stretch& stretch, const char* first_block, const char* begin,
                           const char* end) {
  const auto left = static_cast<std::size_t>(end - first_block);
  const std::size_t blocks = std::min(Stretch::kBlocks, (left + kBlockSize - 1) / kBlockSize);
  std::uint64_t with_starts = 0;
  for (std::size_t k = 0; k != blocks; ++k) {
    with_starts |= std::uint64_t{BlockClassifier<V>::MayHoldStart(first_block + k * kBlockSize)}
                   << k;
  }
  std::uint64_t with_candidates = 0;
  for (; with_starts != 0; with_starts &= with_starts - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(with_starts));
    const char* const block = first_block + k * kBlockSize;
    const StartBytes start_bytes = BlockClassifier<V>::ClassifyStarts(block);
    const std::uint64_t spaces_before =
        block == begin ? 0 : BlockClassifier<V>::SpacesBefore(block);
    const std::uint64_t inside_short_word =
        start_bytes.starts_after_word_byte & SpaceShortlyBefore(start_bytes.spaces, spaces_before);
    // The last block may run past `end` into bytes that are not the search's.
    const auto in_block = static_cast<std::size_t>(end - block);
    const std::uint64_t valid =
        in_block >= kBlockSize ? ~std::uint64_t{0} : (std::uint64_t{1} << in_block) - 1;
    // A 'U' right before `end` is looked at whatever stands after it, which is not the search's.
    const std::uint64_t last_u =
        in_block <= kBlockSize && end[-1] == 'U' ? std::uint64_t{1} << (in_block - 1) : 0;
    const std::uint64_t found =
        (start_bytes.starts | (start_bytes.starts_after_word_byte & ~inside_short_word) | last_u) &
        valid;
    stretch.candidates[k] = found;
    with_candidates |= std::uint64_t{found != 0} << k;
  }
  stretch.first_block = first_block;
  stretch.blocks_with_candidates = with_candidates;
}

/// RecordTokenSearch::Find with the BlockClassifier of `V`, in the bytes [`begin`, `end`), of which
/// `stretch` holds one stretch worked out or none.
template <ByteVector V>
const char* FindFrom(Stretch& stretch, const char* begin, const char* end, const char* from,
                     WordProgress& word) {
  if (from == end) return end;
  const auto white_space_of = [](const char* block) {
    return [block] { return BlockClassifier<V>::WhiteSpace(block); };
  };
  // Stretches and blocks follow each other from `begin` on.
  const auto into = static_cast<std::size_t>(from - begin);
  const char* first_block = begin + into / Stretch::kSize * Stretch::kSize;
  if (stretch.first_block != first_block) {
    FindStretchCandidates<V>(stretch, first_block, begin, end);
  }
  // In the block of `from`, the bytes from there on; and a start right at `from` is looked at
  // whatever stands before it, since a token starts there or the count says otherwise.
  const auto k = static_cast<unsigned>(into % Stretch::kSize / kBlockSize);
  const auto offset = static_cast<unsigned>(into % kBlockSize);
  const char* block = first_block + k * kBlockSize;
  const std::uint64_t worked_out =
      (stretch.blocks_with_candidates >> k & 1) != 0 ? stretch.candidates[k] : 0;
  const std::uint64_t here =
      (worked_out & ~std::uint64_t{0} << offset) | std::uint64_t{IsStartByte(*from)} << offset;
  if (here != 0) {
    if (const char* at = CheckCandidates(block, here, white_space_of(block), end, word)) {
      return at;
    }
  }
  // The blocks after it, in this stretch and the next ones.
  std::uint64_t blocks = stretch.blocks_with_candidates & ~((std::uint64_t{2} << k) - 1);
  for (;;) {
    for (; blocks != 0; blocks &= blocks - 1) {
      const auto next = static_cast<unsigned>(std::countr_zero(blocks));
      block = first_block + next * kBlockSize;
      if (const char* at =
              CheckCandidates(block, stretch.candidates[next], white_space_of(block), end, word)) {
        return at;
      }
    }
    if (end - first_block <= static_cast<std::ptrdiff_t>(Stretch::kSize)) return end;
    first_block += Stretch::kSize;
    FindStretchCandidates<V>(stretch, first_block, begin, end);
    blocks = stretch.blocks_with_candidates;
  }
}

}  // namespace skerrow::record_token_search
