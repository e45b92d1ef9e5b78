// The search for record tokens in one buffer, 64 bytes at a time. Each processor family
// supplies the classification of a block (which bytes may start a record, which are white
// space, which are CRs); the rest is shared here.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/formatted_read.h"
#include "scan/record_token_finder.h"

namespace skerrow::record_token_search {

constexpr std::size_t kBlockSize = 64;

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

/// What a first look at a block finds, a bit for each byte. Of the bytes that may start a
/// record ('*' and 'U'), those right after a word byte (33 to 127) are in
/// `starts_after_word_byte`, the others in `starts` with every Ctrl-Z, which ends the log.
struct FirstLook {
  std::uint64_t starts;
  std::uint64_t starts_after_word_byte;
  std::uint64_t spaces;
};

/// Bit i set where a space stands among the bytes i - 9 to i - 2 of the block, counting back
/// into the block before, whose spaces are `spaces_before`.
inline std::uint64_t SpaceShortlyBefore(std::uint64_t spaces, std::uint64_t spaces_before) {
  // Bit i: a space in bytes i - 7 to i of this block.
  std::uint64_t here = spaces | spaces << 1;
  here |= here << 2;
  here |= here << 4;
  // Bit i: a space in bytes i - 9 to i - 2, counted from this block's start, of the block before.
  std::uint64_t before = spaces_before >> 55;
  before |= before >> 1;
  before |= before >> 2;
  before |= before >> 4;
  return here << 2 | before;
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
/// look at the 64 bytes at `bytes`, reading the byte before them too, and
/// `Blocks::WhiteSpace(bytes)` finds their white space.
/// A start right after a word byte with a space among the 8 bytes before that one has 1 to 8
/// characters of its word before it, so it cannot start a token and is not looked at closely.
template <class Blocks>
inline const char* SearchRecordToken(const char* from, const char* end, WordCount& word) {
  std::uint64_t spaces_before = 0;  // nothing before `from` is known
  // The bytes of the block at `block` worth a close look, of those marked in `valid`.
  const auto candidates = [&spaces_before](const char* block, std::uint64_t valid) {
    // The byte before `from` is read too, but no space before it is known: a start right at
    // `from` is never dropped.
    const FirstLook look = Blocks::Look(block);
    const std::uint64_t inside_short_word =
        look.starts_after_word_byte & SpaceShortlyBefore(look.spaces, spaces_before);
    spaces_before = look.spaces;
    return (look.starts | (look.starts_after_word_byte & ~inside_short_word)) & valid;
  };
  if (from == end) return end;
  const char* block = from;
  for (; end - block > static_cast<std::ptrdiff_t>(kBlockSize); block += kBlockSize) {
    if (const std::uint64_t found = candidates(block, ~std::uint64_t{0}); found != 0) {
      if (const char* at = CheckCandidates(block, found, Blocks::WhiteSpace(block), end, word)) {
        return at;
      }
    }
  }
  // The last block, of 1 to 64 bytes, may run past `end` into bytes that are not the search's.
  const auto left = static_cast<std::size_t>(end - block);
  const std::uint64_t found =
      candidates(block, left == kBlockSize ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1);
  if (found == 0) return end;
  const char* at = CheckCandidates(block, found, Blocks::WhiteSpace(block), end, word);
  return at != nullptr ? at : end;
}

}  // namespace skerrow::record_token_search
