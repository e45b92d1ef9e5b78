// The record token search in plain C++, eight bytes at a time.
#include <bit>
#include <cstring>

#include "scan/processor_family.h"
#include "scan/record_token_search.h"
#include "scan/word_bytes.h"

namespace skerrow {
namespace {

using record_token_search::Spaces;
using record_token_search::StartBytes;

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLows = 0x7f7f7f7f7f7f7f7fULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The eight bytes at `at`, the first in the lowest bits.
std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of each byte of `word` that equals `byte`, exactly.
constexpr std::uint64_t Equal(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return ~(((x & kLows) + kLows) | x | kLows);
}

// The high bit of each byte of `word` from 9 to 12.
constexpr std::uint64_t TabToFormFeed(std::uint64_t word) {
  const std::uint64_t low = word & kLows;
  const std::uint64_t from_tab = low + kOnes * (0x80 - '\t');
  const std::uint64_t past_form_feed = low + kOnes * (0x80 - '\f' - 1);
  return from_tab & ~past_form_feed & ~word & kHighs;
}

// The high bit of each byte of `word` from 33 to 127.
constexpr std::uint64_t Printable(std::uint64_t word) {
  return ((word & kLows) + kOnes * (0x80 - '!')) & ~word & kHighs;
}

// The high bits of the eight bytes, as eight bits in byte order.
constexpr std::uint64_t Gather(std::uint64_t highs) {
  return ((highs >> 7) * 0x0102040810204080ULL) >> 56;
}

// The bits of the eight bytes of `word` that are '*' or 'U'.
std::uint64_t StarsAndUs(std::uint64_t word) { return Gather(Equal(word, '*') | Equal(word, 'U')); }

// The bits of the eight bytes of `word` that are blanks of the formatted reads (9 to 12, 32).
std::uint64_t Blanks(std::uint64_t word) { return Gather(Equal(word, ' ') | TabToFormFeed(word)); }

struct SwarBlocks {
  static bool MayHoldStart(const char* block) {
    std::uint64_t starts = 0;
    for (int at = 0; at < 64; at += 8) {
      const std::uint64_t word = Load(block + at);
      starts |= StarsAndUs(word) | Gather(Equal(word, 0x1a));
    }
    return starts != 0;
  }

  static std::uint64_t SpacesBefore(const char* block) {
    return Gather(Equal(Load(block - 8), ' ')) << 1 | std::uint64_t{block[-9] == ' '};
  }

  static StartBytes ClassifyStarts(const char* block) {
    StartBytes start_bytes{0, 0, 0};
    for (int at = 0; at < 64; at += 8) {
      const std::uint64_t word = Load(block + at);
      const std::uint64_t after_word_byte = Gather(Printable(Load(block + at - 1)));
      const std::uint64_t starts = StarsAndUs(word);
      start_bytes.starts |= ((starts & ~after_word_byte) | Gather(Equal(word, 0x1a))) << at;
      start_bytes.starts_after_word_byte |= (starts & after_word_byte) << at;
      start_bytes.spaces |= Gather(Equal(word, ' ')) << at;
    }
    return start_bytes;
  }

  static Spaces WhiteSpace(const char* block) {
    Spaces spaces{0, 0};
    for (int at = 0; at < 64; at += 8) {
      const std::uint64_t word = Load(block + at);
      spaces.blanks |= Blanks(word) << at;
      spaces.carriage_returns |= Gather(Equal(word, '\r')) << at;
    }
    return spaces;
  }
};

WordBytes Classify(const char* at) {
  WordBytes bytes{0, 0};
  for (int offset = 0; offset < 64; offset += 8) {
    const std::uint64_t word = Load(at + offset);
    bytes.blanks |= Blanks(word) << offset;
    bytes.others |= Gather(Equal(word, '\r') | Equal(word, 0x1a) | Equal(word, 0)) << offset;
  }
  return bytes;
}

const char* Find(record_token_search::Stretch& stretch, const char* begin, const char* end,
                 const char* from, WordProgress& word) {
  return record_token_search::FindFrom<SwarBlocks>(stretch, begin, end, from, word);
}

}  // namespace

const ProcessorFamily record_token_search::kPortable = {"portable", Find, Classify};

}  // namespace skerrow
