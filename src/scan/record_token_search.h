// The search for record tokens in one buffer, 64 bytes at a time. Each processor family
// supplies the classification of a block (which bytes may start a record, which are white
// space, which are CRs); the rest is shared here.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/formatted_read.h"
#include "scan/record_token_finder.h"

namespace skerrow::record_token_search {

constexpr std::size_t kBlockSize = 64;
constexpr std::size_t kTokenWidth = 9;

/// The white space of a block, a bit for each byte (bit i for byte i): `blanks` for the bytes
/// the formatted reads skip (9 to 12 and 32), `carriage_returns` for the CRs, which the stream
/// drops and which therefore neither end a word nor count in it.
struct Spaces {
  std::uint64_t blanks;
  std::uint64_t carriage_returns;
};

/// The characters before `at` in its word, counted back one byte at a time to the last white
/// space or to where `word` was counted to. Before `at` there is no Ctrl-Z (the search stops
/// at the first), so a byte that is neither white space nor part of a word is a CR.
inline std::size_t CountBack(WordCount& word, const char* at) {
  using formatted_read_internal::kByteKinds;
  std::size_t count = 0;
  for (const char* p = at; p != word.counted_to;) {
    const auto kind = kByteKinds[static_cast<unsigned char>(*--p)];
    if (kind == formatted_read_internal::kBlank) {
      word = {at, count};
      return count;
    }
    count += kind == formatted_read_internal::kWordByte;
  }
  word = {at, word.count + count};
  return word.count;
}

/// The same count for the byte at `offset` in `block`, taken from the block's white space
/// where the word starts inside the block.
inline std::size_t CountBefore(WordCount& word, const char* block, const Spaces& spaces,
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

/// What a first look at a block finds, a bit for each byte: the bytes that may start a record
/// ('*' and 'U'), the Ctrl-Zs, the spaces, and the bytes from 33 to 127, which are all part of
/// a word.
struct FirstLook {
  std::uint64_t starts;
  std::uint64_t ctrl_zs;
  std::uint64_t spaces;
  std::uint64_t word_bytes;
};

/// The bytes that cannot start a token because 1 to 8 characters of their word stand before
/// them: those right after a word byte, with a space among the 8 bytes before that one.
/// `before` is the first look at the block before, or all 0 where nothing before is known.
inline std::uint64_t InsideShortWord(const FirstLook& look, const FirstLook& before) {
  const std::uint64_t after_word_byte = look.word_bytes << 1 | before.word_bytes >> 63;
  // Bit i: a space in bytes i - 7 to i of this block.
  std::uint64_t spaces = look.spaces | look.spaces << 1;
  spaces |= spaces << 2;
  spaces |= spaces << 4;
  // Bit i: a space in bytes i - 9 to i - 2, counted from this block's start, of the block before.
  std::uint64_t spaces_before = before.spaces >> 55;
  spaces_before |= spaces_before >> 1;
  spaces_before |= spaces_before >> 2;
  spaces_before |= spaces_before >> 4;
  return after_word_byte & (spaces << 2 | spaces_before);
}

/// The bytes of a block worth a close look: every Ctrl-Z, and the bytes that may start a record
/// unless they plainly stand inside a short word.
inline std::uint64_t Candidates(const FirstLook& look, const FirstLook& before) {
  return look.ctrl_zs | (look.starts & ~InsideShortWord(look, before));
}

/// Of the bytes of `block` marked in `candidates`, the first that is a Ctrl-Z or starts a token
/// that may begin a record; null when there is none.
inline const char* CheckCandidates(const char* block, std::uint64_t candidates,
                                   const Spaces& spaces, const char* end, WordCount& word) {
  do {
    const auto offset = static_cast<unsigned>(std::countr_zero(candidates));
    candidates &= candidates - 1;
    const char* const at = block + offset;
    if (*at == TextReader::kCtrlZ) return at;
    if (*at == 'U' && !MayContinueWithP(at, end)) continue;
    if (CountBefore(word, block, spaces, offset) % kTokenWidth == 0) return at;
  } while (candidates != 0);
  return nullptr;
}

/// FindRecordToken with the classification of `Blocks`: `Blocks::Look(bytes)` takes the first
/// look at the 64 bytes at `bytes`, `Blocks::WhiteSpace(bytes)` finds their white space.
template <class Blocks>
inline const char* SearchRecordToken(const char* from, const char* end, WordCount& word) {
  const char* block = from;
  FirstLook before{0, 0, 0, 0};
  for (; end - block >= static_cast<std::ptrdiff_t>(kBlockSize); block += kBlockSize) {
    const FirstLook look = Blocks::Look(block);
    const std::uint64_t candidates = Candidates(look, before);
    before = look;
    if (candidates == 0) continue;
    if (const char* at = CheckCandidates(block, candidates, Blocks::WhiteSpace(block), end, word)) {
      return at;
    }
  }
  if (block == end) return end;
  // The last bytes, fewer than a block, are looked at in a copy padded with NULs.
  const auto left = static_cast<std::size_t>(end - block);
  char tail[kBlockSize] = {};
  std::memcpy(tail, block, left);
  const std::uint64_t candidates =
      Candidates(Blocks::Look(tail), before) & ((std::uint64_t{1} << left) - 1);
  if (candidates == 0) return end;
  const char* at = CheckCandidates(block, candidates, Blocks::WhiteSpace(tail), end, word);
  return at != nullptr ? at : end;
}

}  // namespace skerrow::record_token_search
