// The search for record starts, eight bytes at a time in plain C++.
#include <cstdint>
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

bool IsRecordStart(char c) { return c == '*' || c == 'U' || c == '\x1a'; }

}  // namespace

const char* FindRecordStart(const char* from, const char* end) {
  while (end - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if (HasByte(word, '*') | HasByte(word, 'U') | HasByte(word, 0x1a)) break;
    from += 8;
  }
  while (from != end && !IsRecordStart(*from)) ++from;
  return from;
}

}  // namespace skerrow
