// The search for record starts in plain C++, eight bytes at a time.
#include <cstring>

#include "scan/record_token_finder.h"

namespace skerrow {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Non-zero when some byte of `word` equals `byte`.
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}

// A bit for each of the 64 bytes at `block` that is '*', 'U' or Ctrl-Z.
std::uint64_t RecordStartBits(const char* block) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, block + i, sizeof word);
    if ((HasByte(word, '*') | HasByte(word, 'U') | HasByte(word, 0x1a)) == 0) continue;
    for (int j = i; j < i + 8; ++j) {
      if (IsRecordStartByte(block[j])) bits |= std::uint64_t{1} << j;
    }
  }
  return bits;
}

}  // namespace

const char* FindRecordStartBlock(const char* block, const char* end, std::uint64_t& bits) {
  for (; end - block >= 64; block += 64) {
    bits = RecordStartBits(block);
    if (bits != 0) return block;
  }
  bits = 0;
  return block;
}

}  // namespace skerrow
